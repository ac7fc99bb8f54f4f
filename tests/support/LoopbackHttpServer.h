#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// A tiny HTTP server on 127.0.0.1 for tests: serves one canned answer to every request, or accepts
// connections and never answers, or sends its answer and then one byte a second. It takes at most
// a few connections and stops by itself after a while, whatever the test does.
class LoopbackHttpServer : private juce::Thread
{
public:
    enum class Answer
    {
        whole,
        never,
        thenTrickle, // the answer (a head announcing a long body, say), then a byte a second
    };

    // rawResponse: the whole answer, status line and headers included; ignored when it never answers.
    explicit LoopbackHttpServer (juce::String rawResponse, Answer answer = Answer::whole);
    ~LoopbackHttpServer() override;

    // "http://127.0.0.1:<port>", or empty when the server could not start.
    juce::String getBaseUrl() const;

    // The first line of every request received so far.
    juce::StringArray getRequestLines() const;

    // A complete answer with the given status and body.
    static juce::String makeResponse (int status, const juce::String& body);

    // A loopback port that nothing listens on.
    static int findClosedPort();

private:
    void run() override;
    juce::String readRequestHead (juce::StreamingSocket& connection);

    static constexpr int maxConnections = 4;
    static constexpr int lifetimeMs = 30000;

    void trickleOneByte();

    const juce::String response;
    const Answer answer;
    juce::StreamingSocket listener;
    std::vector<std::unique_ptr<juce::StreamingSocket>> heldConnections;
    mutable juce::CriticalSection lock;
    juce::StringArray requestLines;
};
