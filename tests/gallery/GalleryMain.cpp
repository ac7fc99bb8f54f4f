/*
 * Renders each registered entry to a PNG in an output folder and writes an index.html that lists
 * the entries that succeeded. Arguments pick the folder, which is relative to the working
 * directory and named gallery by default, and a snapshot scale. The hardware look is installed
 * before any entry is made. Entries that fail are reported on stderr, left out of the index, and
 * make the exit code 1.
 */
#include "gallery/Gallery.h"

#include "ui/HardwareLookAndFeel.h"
#include "ui/Palette.h"

// Writes every gallery entry as a PNG. Usage: quor_gallery [output folder] [--scale N]
namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // Entry names may hold folder parts such as look/knob, so the subfolder is made first.
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old PNG is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image render (juce::Component& component, float scale)
{
    const auto bounds = component.getLocalBounds();
    // The scaled size is rounded and kept at least 1 pixel: 62 at scale 1.5 gives 93, and 1 at
    // scale 0.25 rounds to 0 and is raised to 1.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) bounds.getWidth() * scale)),
                       juce::jmax (1, juce::roundToInt ((float) bounds.getHeight() * scale)), true);
    juce::Graphics g (image);
    // Transparent parts of the snapshot show the window background painted here first.
    g.fillAll (ui::kWindowBackground);
    g.drawImageAt (component.createComponentSnapshot (bounds, true, scale), 0, 0);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceGui;

    juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile ("gallery");
    float scale = 1.0f;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--scale" && i + 1 < argc)
            scale = juce::jlimit (0.25f, 8.0f, juce::String (argv[++i]).getFloatValue());
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    ui::installHardwareLookAndFeel();

    juce::String index ("<!doctype html><title>Quor Vazad Zindler gallery</title>"
                        "<body style='background:#0a0a0f;color:#e8e8f0;font-family:sans-serif'>\n");
    int failures = 0;
    for (const auto& entry : gallery::registry())
    {
        auto component = entry.make();
        const auto file = folder.getChildFile (entry.name + ".png");
        // A null component, a zero or negative size, or a failed write all count as one failure
        // for this entry.
        if (component == nullptr || component->getWidth() <= 0 || component->getHeight() <= 0
            || ! writePng (render (*component, scale), file))
        {
            std::cerr << "could not render " << entry.name << "\n";
            ++failures;
            continue;
        }
        index << "<h3>" << entry.name << " (" << component->getWidth() << " x " << component->getHeight()
              << ")</h3><img src='" << entry.name << ".png'>\n";
    }

    folder.getChildFile ("index.html").replaceWithText (index);
    // The count is every registered entry less the failures.
    std::cout << "wrote " << gallery::registry().size() - (size_t) failures << " images to "
              << folder.getFullPathName() << "\n";
    return failures == 0 ? 0 : 1;
}
