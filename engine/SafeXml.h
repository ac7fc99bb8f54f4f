#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML parser recurses once per nesting level and expands entities declared in a document
// type, so text from outside (a host's state block, a preset file) could exhaust the stack; and
// an element's attributes are a linked list, so the work of reading and writing them (and of
// pooling their names) grows with the square of their number. These functions let through only
// plain element trees of bounded size: elements with quoted attributes, text, comments, CDATA and
// processing instructions; no document type declaration.

struct XmlLimits
{
    int maxDepth = 32;                // elements nested inside one another
    int maxElements = 1024;           // elements in the whole document
    int maxAttributesPerElement = 64; // attributes of one element
    int maxAttributes = 4096;         // attributes in the whole document
};

// True when the text is such a tree within the limits.
bool isXmlSafeToParse (const juce::String& text, const XmlLimits& limits = {});

// The document element of the text, or null when the text is not safe to parse or not XML.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, const XmlLimits& limits = {});
