#include "ui/Fonts.h"

#include <BinaryData.h>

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
    int size = 0;
    // Looked up by name so the code builds whether or not the asset is present.
    if (auto* data = BinaryData::getNamedResource ("SpaceGroteskMedium_ttf", size); data != nullptr && size > 0)
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    return {};
}
} // namespace ui
