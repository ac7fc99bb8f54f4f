#include "ui/Fonts.h"

#include <BinaryData.h>

#include "ui/FontCoverage.h"
#include "ui/TypefaceWithFallback.h"

namespace ui
{
juce::Font makeFont (float height, bool bold)
{
    juce::Font font (height);
    return bold ? font.boldened() : font;
}

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

juce::Typeface::Ptr createEmbeddedTypeface()
{
    // Looked up by name so the code builds whether or not the assets are present.
    int size = 0, symbolsSize = 0;
    const auto* data = BinaryData::getNamedResource ("SpaceGroteskMedium_ttf", size);
    if (data == nullptr || size <= 0)
        return {};

    auto primary = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    const auto* symbols = BinaryData::getNamedResource ("QuorSymbols_ttf", symbolsSize);
    if (primary == nullptr || symbols == nullptr || symbolsSize <= 0)
        return primary;

    auto fallback = juce::Typeface::createSystemTypefaceFor (symbols, (size_t) symbolsSize);
    if (fallback == nullptr)
        return primary;

    return new TypefaceWithFallback (primary, getMappedCharacters (data, (size_t) size),
                                     fallback, getMappedCharacters (symbols, (size_t) symbolsSize));
}
} // namespace ui
