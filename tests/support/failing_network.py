#!/usr/bin/env python3
"""A network that fails a client without ever answering it properly, on loopback only, for scripts
that need a request stuck in one of the ways a real network leaves it stuck.

usage: failing_network.py [--lifetime SECONDS] MODE

MODE:
  silent-proxy   accepts connections and reads, never answers (a proxy that has gone quiet)
  syn-drop       a listener whose accept queue is full: a client's connect waits for a SYN-ACK
                 that never comes
  trickle        answers "200 OK" with a large Content-Length, then one byte a second
  silent-dns N   name servers on 127.0.0.1:53 ... 127.0.0.N:53 (N <= 3, the C library's most) that
                 take queries and never answer; writes them as the only name servers into the file
                 named by QUOR_RESOLV_CONF (see in-network-namespace.sh), which must be set

Prints "ready ADDRESS" once clients may come (ADDRESS: host:port for the TCP modes, the resolver
file for silent-dns), then one line for each client it sees:
  "request LINE"  (silent-proxy, trickle: the request's first line)
  "pending PORT"  (syn-drop: a connect from local port PORT is waiting for its SYN-ACK)
  "query NAME"    (silent-dns: a question for NAME reached one of the servers)
Ends on SIGTERM or SIGINT, or by itself after --lifetime seconds (120), so that nothing of a killed
test stays behind.
"""
import argparse
import os
import selectors
import signal
import socket
import sys
import time

HOST = "127.0.0.1"


def say(line):
    print(line, flush=True)


def listener(backlog):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((HOST, 0))
    sock.listen(backlog)
    return sock


def first_line(data):
    return data.split(b"\r\n", 1)[0].decode("latin-1", "replace")


def serve_tcp(deadline, answer):
    """Accepts every connection; answer(conn, head) is called once a request head has arrived, and
    every second after with head None (for the trickle). Holds every connection until the end."""
    server = listener(16)
    say(f"ready {HOST}:{server.getsockname()[1]}")
    selector = selectors.DefaultSelector()
    selector.register(server, selectors.EVENT_READ)
    heads = {}
    next_tick = time.monotonic() + 1

    while time.monotonic() < deadline:
        for key, _ in selector.select(timeout=max(0.0, min(next_tick, deadline) - time.monotonic())):
            if key.fileobj is server:
                conn, _ = server.accept()
                heads[conn] = b""
                selector.register(conn, selectors.EVENT_READ)
                continue
            conn = key.fileobj
            try:
                data = conn.recv(65536)
            except OSError:
                data = b""
            if not data:
                selector.unregister(conn)
                heads.pop(conn, None)
                conn.close()
                continue
            if heads.get(conn) is None:
                continue  # past the head (a TLS hello through a tunnel, say): read and ignore
            heads[conn] += data
            if b"\r\n\r\n" in heads[conn]:
                say(f"request {first_line(heads[conn])}")
                answer(conn, heads[conn])
                heads[conn] = None
        if time.monotonic() >= next_tick:
            next_tick += 1
            for conn, head in list(heads.items()):
                if head is None:
                    try:
                        answer(conn, None)
                    except OSError:
                        pass


def silent_proxy(deadline):
    serve_tcp(deadline, lambda conn, head: None)


def trickle(deadline):
    # Through a proxy tunnel the "body" reaches the client's TLS layer: it starts as the header of a
    # 16 KB handshake record, so that a TLS client, like a plain HTTP one, goes on waiting for more
    # instead of failing on the first bytes.
    body = b"\x16\x03\x03\x40\x00" + b"\x00" * 16384
    sent = {}

    def answer(conn, head):
        if head is not None:
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         b"Content-Length: 100000000\r\n\r\n")
            sent[conn] = 0
            return
        position = sent.get(conn, 0)
        conn.sendall(body[position % len(body):position % len(body) + 1])
        sent[conn] = position + 1

    serve_tcp(deadline, answer)


def syn_drop(deadline):
    # Backlog 0 still queues one connection: park one of our own there and never accept, and the
    # kernel drops every further SYN, so a client's connect retries until its own time-out.
    server = listener(0)
    port = server.getsockname()[1]
    parked = socket.create_connection((HOST, port), timeout=5)
    say(f"ready {HOST}:{port}")

    remote = f"{socket.inet_aton(HOST)[::-1].hex().upper()}:{port:04X}"  # /proc/net/tcp's form
    seen = set()
    while time.monotonic() < deadline:
        with open("/proc/net/tcp") as table:
            next(table)
            for row in table:
                fields = row.split()
                if fields[2] == remote and fields[3] == "02":  # SYN_SENT
                    local_port = int(fields[1].split(":")[1], 16)
                    if local_port not in seen:
                        seen.add(local_port)
                        say(f"pending {local_port}")
        time.sleep(0.1)
    parked.close()


def question_name(packet):
    labels, position = [], 12
    while position < len(packet) and packet[position] != 0:
        length = packet[position]
        labels.append(packet[position + 1:position + 1 + length].decode("ascii", "replace"))
        position += 1 + length
    return ".".join(labels)


def silent_dns(deadline, count):
    resolv_conf = os.environ.get("QUOR_RESOLV_CONF")
    if not resolv_conf:
        sys.exit("silent-dns needs QUOR_RESOLV_CONF: run under in-network-namespace.sh")
    if not 1 <= count <= 3:
        sys.exit("silent-dns takes 1 to 3 name servers")

    servers = []
    for i in range(1, count + 1):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((f"127.0.0.{i}", 53))
        servers.append(sock)
    with open(resolv_conf, "w") as conf:
        conf.write("".join(f"nameserver 127.0.0.{i}\n" for i in range(1, count + 1)))
    say(f"ready {resolv_conf}")

    selector = selectors.DefaultSelector()
    for sock in servers:
        selector.register(sock, selectors.EVENT_READ)
    seen = set()
    while time.monotonic() < deadline:
        for key, _ in selector.select(timeout=max(0.0, deadline - time.monotonic())):
            name = question_name(key.fileobj.recv(4096))
            if name not in seen:
                seen.add(name)
                say(f"query {name}")


def main():
    parser = argparse.ArgumentParser(description="A loopback network that fails its clients.")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("mode", choices=["silent-proxy", "syn-drop", "trickle", "silent-dns"])
    parser.add_argument("count", nargs="?", type=int, default=1, help="silent-dns: name servers")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    deadline = time.monotonic() + args.lifetime
    try:
        if args.mode == "silent-dns":
            silent_dns(deadline, args.count)
        else:
            {"silent-proxy": silent_proxy, "syn-drop": syn_drop, "trickle": trickle}[args.mode](deadline)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
