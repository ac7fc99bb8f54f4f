/*
 * Builds fonts from a height, measures text and creates the embedded typeface in its four styles.
 * createEmbeddedTypefaces calls createEmbeddedTypeface once per weight and wraps the results in
 * SyntheticStyleTypeface with the slant and embolden amounts, leaving the regular face unwrapped.
 */
#include "ui/Fonts.h"

#include <BinaryData.h>

#include "ui/FontCoverage.h"
#include "ui/SyntheticStyleTypeface.h"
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

juce::Typeface::Ptr createEmbeddedTypeface (bool bold)
{
    // Looked up by name so the code builds whether or not the assets are present.
    int size = 0, symbolsSize = 0;
    const auto* data = BinaryData::getNamedResource (bold ? "SpaceGroteskBold_ttf" : "SpaceGroteskMedium_ttf", size);
    if (data == nullptr || size <= 0)
        return {};

    auto primary = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    const auto* symbols = BinaryData::getNamedResource ("QuorSymbols_ttf", symbolsSize);
    if (primary == nullptr || symbols == nullptr || symbolsSize <= 0)
        return primary;

    auto fallback = juce::Typeface::createSystemTypefaceFor (symbols, (size_t) symbolsSize);
    if (fallback == nullptr)
        return primary;

    // Both faces' mapped-character lists go with them, read from the same resource bytes each face
    // was built from.
    return new TypefaceWithFallback (primary, getMappedCharacters (data, (size_t) size),
                                     fallback, getMappedCharacters (symbols, (size_t) symbolsSize));
}

juce::Typeface::Ptr EmbeddedTypefaces::forStyle (bool isBold, bool isItalic) const
{
    if (isBold)
        return isItalic ? boldItalic : bold;
    return isItalic ? italic : regular;
}

EmbeddedTypefaces createEmbeddedTypefaces()
{
    EmbeddedTypefaces faces;
    faces.regular = createEmbeddedTypeface (false);
    // Without the Medium face every style stays null, so forStyle returns null for all four.
    if (faces.regular == nullptr)
        return faces;

    auto boldFace = createEmbeddedTypeface (true);
    if (boldFace == nullptr)
        boldFace = faces.regular;
    // Each pair is a slant, then an embolden amount: bold only thickens, italic only shears the
    // Medium face, and bold italic does both.
    faces.bold = new SyntheticStyleTypeface (boldFace, { 0.0f, boldEmbolden });
    faces.italic = new SyntheticStyleTypeface (faces.regular, { italicSlant, 0.0f });
    faces.boldItalic = new SyntheticStyleTypeface (boldFace, { italicSlant, boldEmbolden });
    return faces;
}
} // namespace ui
