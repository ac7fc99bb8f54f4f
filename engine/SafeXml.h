#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML parser recurses once per nesting level and expands entities declared in a document
// type, so text from outside (a host's state block, a preset file) could exhaust the stack. These
// functions let through only plain element trees of bounded depth: elements with quoted
// attributes, text, comments, CDATA and processing instructions; no document type declaration.

// True when the text is such a tree whose elements nest at most maxDepth deep.
bool isXmlSafeToParse (const juce::String& text, int maxDepth);

// The document element of the text, or null when the text is not safe to parse or not XML.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth = 32);
