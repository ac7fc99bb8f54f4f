#include "engine/SafeXml.h"

namespace
{
// Walks the UTF-8 text with the same rules as JUCE's parser, but without recursing. Anything the
// walk does not understand makes the text unsafe.
class XmlShapeScanner
{
public:
    XmlShapeScanner (const char* textToScan, const XmlLimits& limitsToUse) : p (textToScan), limits (limitsToUse) {}

    bool scanDocument()
    {
        skipWhitespace();

        if (startsWith ("<?xml") && ! skipPast ("?>"))
            return false;

        if (! skipMisc() || ! startsWith ("<") || startsWith ("<!") || startsWith ("</"))
            return false;

        int depth = 0;

        for (;;)
        {
            // At a '<' that opens an element.
            bool selfClosing = false;

            if (++elements > limits.maxElements || ! scanStartTag (selfClosing))
                return false;

            if (! selfClosing && ++depth > limits.maxDepth)
                return false;

            // Content up to the next element start, or the close tags that end the document.
            for (;;)
            {
                if (depth == 0)
                    return true; // what follows the document element is never parsed

                if (! scanContentUpToTag())
                    return false;

                if (startsWith ("</"))
                {
                    if (! skipPast (">"))
                        return false;

                    --depth;
                    continue;
                }

                break; // an element start
            }
        }
    }

private:
    static bool isWhitespace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isIdentifierChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isNameStartChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    // A tag or attribute name: plain ASCII XML names only.
    bool scanName() noexcept
    {
        if (! isNameStartChar (*p))
            return false;

        while (isIdentifierChar (*p))
            ++p;

        return true;
    }

    bool startsWith (const char* prefix) const noexcept
    {
        for (int i = 0; prefix[i] != 0; ++i)
            if (p[i] != prefix[i])
                return false;

        return true;
    }

    void skipWhitespace() noexcept
    {
        while (isWhitespace (*p))
            ++p;
    }

    // Moves past the next occurrence of the terminator; false when there is none.
    bool skipPast (const char* terminator) noexcept
    {
        if (const char* found = std::strstr (p, terminator))
        {
            p = found + std::strlen (terminator);
            return true;
        }

        return false;
    }

    // Whitespace, comments and processing instructions between the header and the root.
    bool skipMisc() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // An entity or character reference: a short name of letters, digits and '#' up to ';'. Longer
    // or stranger ones make JUCE's parser skip characters it should not, or parse the name as XML.
    bool scanEntity() noexcept
    {
        ++p; // '&'

        for (int length = 0; length <= 32; ++length, ++p)
        {
            const char c = *p;

            if (c == ';')
            {
                ++p;
                return length > 0;
            }

            if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#'))
                return false;
        }

        return false;
    }

    bool scanQuotedValue() noexcept
    {
        const char quote = *p++;

        for (;;)
        {
            const char c = *p;

            if (c == 0)
                return false;

            if (c == quote)
            {
                ++p;
                return true;
            }

            if (c == '&')
            {
                if (! scanEntity())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    bool scanStartTag (bool& selfClosing) noexcept
    {
        ++p; // '<'

        if (! scanName())
            return false;

        for (int attributesHere = 0;; ++attributesHere)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }

            if (attributesHere >= limits.maxAttributesPerElement || ++attributes > limits.maxAttributes || ! scanName())
                return false;

            skipWhitespace();

            if (*p++ != '=')
                return false;

            skipWhitespace();

            if ((*p != '"' && *p != '\'') || ! scanQuotedValue())
                return false;
        }
    }

    // Text, comments and CDATA; stops at a close tag or element start. A processing instruction
    // inside an element is refused: followed by text, it sends JUCE's parser into an endless loop.
    bool scanContentUpToTag() noexcept
    {
        for (;;)
        {
            const char c = *p;

            if (c == 0)
                return false;

            if (c == '&')
            {
                if (! scanEntity())
                    return false;

                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("<?") || startsWith ("<!"))
            {
                return false;
            }
            else
            {
                return true;
            }
        }
    }

    const char* p;
    const XmlLimits limits;
    int elements = 0;
    int attributes = 0;
};
} // namespace

bool isXmlSafeToParse (const juce::String& text, const XmlLimits& limits)
{
    return XmlShapeScanner (text.toRawUTF8(), limits).scanDocument();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, const XmlLimits& limits)
{
    if (! isXmlSafeToParse (text, limits))
        return {};

    return juce::parseXML (text);
}
