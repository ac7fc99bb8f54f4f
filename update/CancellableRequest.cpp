#include "update/CancellableRequest.h"

#include <curl/curl.h>

namespace update
{
namespace
{
CURLM* multiOf (void* handle) { return static_cast<CURLM*> (handle); }
CURL* easyOf (void* handle) { return static_cast<CURL*> (handle); }
} // namespace

CancellableRequest::CancellableRequest (const juce::String& address, int timeoutMs, size_t maxBytesToTake)
    : maxBytes (maxBytesToTake)
{
    multi = curl_multi_init();
    easy = curl_easy_init();

    if (multi == nullptr || easy == nullptr)
        return;

    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    auto* e = easyOf (easy);

    // A cancelled request does not wait for curl's name-resolver thread, which may be stuck for as
    // long as the name servers stay silent; that thread ends on its own. (A libcurl older than
    // 7.87 lacks the option and waits.)
    curl_easy_setopt (e, CURLOPT_QUICK_EXIT, 1L);

    // As JUCE's own requests: up to five redirects, curl's user agent, no signals (threads).
    const bool ready = curl_easy_setopt (e, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_TIMEOUT_MS, (long) timeoutMs) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT_MS, (long) timeoutMs) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, &CancellableRequest::receive) == CURLE_OK
                       && curl_easy_setopt (e, CURLOPT_WRITEDATA, this) == CURLE_OK
                       && curl_multi_add_handle (multiOf (multi), e) == CURLM_OK;

    if (! ready)
    {
        curl_easy_cleanup (e);
        easy = nullptr;
    }
}

CancellableRequest::~CancellableRequest()
{
    if (easy != nullptr)
    {
        curl_multi_remove_handle (multiOf (multi), easyOf (easy));
        curl_easy_cleanup (easyOf (easy));
    }

    if (multi != nullptr)
        curl_multi_cleanup (multiOf (multi));
}

size_t CancellableRequest::receive (char* data, size_t size, size_t count, void* userData)
{
    auto& request = *static_cast<CancellableRequest*> (userData);
    const auto bytes = size * count;

    if (request.cancelled.load() || request.body.getSize() + bytes > request.maxBytes)
        return 0; // fails the transfer

    request.body.append (data, bytes);
    return bytes;
}

std::optional<juce::MemoryBlock> CancellableRequest::perform()
{
    if (multi == nullptr || easy == nullptr)
        return std::nullopt;

    // Each step does what the sockets allow without waiting; the wait between steps ends when a
    // socket is ready, at curl's next time-out, or at cancel()'s wake-up.
    for (int running = 1; running > 0;)
    {
        if (cancelled.load() || curl_multi_perform (multiOf (multi), &running) != CURLM_OK)
            return std::nullopt;

        if (running > 0 && curl_multi_poll (multiOf (multi), nullptr, 0, 1000, nullptr) != CURLM_OK)
            return std::nullopt;
    }

    int queued = 0;
    const auto* done = curl_multi_info_read (multiOf (multi), &queued);

    if (cancelled.load() || done == nullptr || done->msg != CURLMSG_DONE || done->data.result != CURLE_OK)
        return std::nullopt;

    return std::move (body);
}

void CancellableRequest::cancel() noexcept
{
    cancelled.store (true);

    if (multi != nullptr)
        curl_multi_wakeup (multiOf (multi));
}
} // namespace update
