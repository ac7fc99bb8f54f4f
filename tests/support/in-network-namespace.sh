#!/usr/bin/env bash
# Runs a command in network and mount namespaces of its own: the loopback interface only, and an
# /etc/resolv.conf that the command may rewrite (its path is in QUOR_RESOLV_CONF), so that a test can
# hand the C library name servers of its own on loopback without touching the machine's. Where
# namespaces are not allowed, runs the command as it is, without QUOR_RESOLV_CONF.
#
# Usage: in-network-namespace.sh COMMAND [ARGS...]
set -uo pipefail

resolv=$(mktemp)
trap 'rm -f "$resolv"' EXIT
echo "# name servers of the test's own" >"$resolv"

# As root, plain namespaces; otherwise a user namespace in which this user is root.
for flags in "--mount --net" "--user --map-root-user --mount --net"; do
    # shellcheck disable=SC2086
    if unshare $flags true 2>/dev/null; then
        # shellcheck disable=SC2086
        QUOR_RESOLV_CONF=$resolv unshare $flags sh -c \
            'ip link set lo up && mount --bind "$QUOR_RESOLV_CONF" /etc/resolv.conf && exec "$@"' sh "$@"
        exit $?
    fi
done

echo "No network namespace can be made here: name-server cases are left out"
"$@"
