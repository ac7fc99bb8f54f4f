/*
 * Measures how deeply arrays and objects nest in one flat pass over the text, and hands the text
 * to JUCE's parser only when the depth stays within the limit.
 */
#include "update/SafeJson.h"

namespace update
{
bool isJsonNestingWithin (const juce::String& text, int maxDepth)
{
    // Byte-wise over UTF-8: every character that matters here is ASCII, and no byte of a multi-byte
    // sequence is.
    int depth = 0;
    // quote holds the quote character that opened the current string, or 0 outside any string.
    char quote = 0;

    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;

        if (quote != 0)
        {
            if (c == '\\')
            {
                // Skips the escaped character, so \" does not end the string; a backslash as the
                // last byte ends the scan.
                if (*++p == 0)
                    break;
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            // A closer with no opener is ignored rather than driving the depth below 0.
            --depth;
        }
    }

    // Unbalanced or unterminated text still passes here; whether it is valid is left to
    // JSON::parse.
    return true;
}

juce::var parseJsonSafely (const juce::String& text, int maxDepth)
{
    if (! isJsonNestingWithin (text, maxDepth))
        return {};

    return juce::JSON::parse (text);
}
} // namespace update
