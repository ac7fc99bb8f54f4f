#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace update
{
// One GET of an address into memory through libcurl's multi interface, in steps that each return
// at once or at a wake-up, so that cancel() from any thread ends it within a step whatever the
// network does: a proxy or name server that never answers, a connect that hangs, a server that
// trickles. Proxies come from the environment as with curl itself.
class CancellableRequest
{
public:
    // timeoutMs bounds the whole request; a body longer than maxBytes fails it.
    CancellableRequest (const juce::String& address, int timeoutMs, size_t maxBytes);
    ~CancellableRequest();

    // Runs the request on the calling thread, once. The body, whatever the HTTP status; nothing when
    // the request failed, timed out, answered with more than maxBytes or was cancelled.
    std::optional<juce::MemoryBlock> perform();

    // Any thread, before, during or after perform(); returns at once.
    void cancel() noexcept;

private:
    static size_t receive (char* data, size_t size, size_t count, void* request);

    void* multi = nullptr; // CURLM
    void* easy = nullptr;  // CURL
    const size_t maxBytes;
    juce::MemoryBlock body;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (CancellableRequest)
};
} // namespace update
