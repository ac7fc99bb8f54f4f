/*
 * Checks isXmlSafeToParse against parseXmlSafely. For every text the check passes exactly when the
 * parse returns a tree. The accepted texts include a declaration, comments, processing
 * instructions, CDATA, character and entity references, trailing text after the root, and a
 * closing tag with the wrong name. The refused texts include empty input, unterminated constructs,
 * bad entity references, a DOCTYPE, and names that start wrongly. Depth, element count,
 * per-element attribute count and total attribute count are bounded, and this is tested with
 * explicit XmlLimits and with the defaults.
 */
#include "engine/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
// Builds depth nested a elements, each with one attribute: nested (2) is "<a x='1'><a
// x='1'></a></a>".
juce::String nested (int depth)
{
    juce::String text;
    for (int i = 0; i < depth; ++i)
        text << "<a x='1'>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text;
}

TEST (SafeXml, PlainTreesWithinTheDepthParse)
{
    const char* accepted[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a b=\"1\" c='2'/>",
        "<!-- c --><?pi?><a>text &amp; &#x41; &#65; &lt;<![CDATA[<<>>]]><!-- <b> --><b/></a>trailing <junk",
        "<a b = \"x > y / z\" c='say \"hi\"' _d:e.f-1=''><b></b></a>",
        "<a><b></wrong-name-is-fine-for-juce></a>",
    };

    for (auto* text : accepted)
    {
        // None of these texts nests deeper than two, so a maxDepth of 4 refuses none of them for
        // depth.
        EXPECT_TRUE (isXmlSafeToParse (text, { .maxDepth = 4 })) << text;
        EXPECT_NE (parseXmlSafely (text), nullptr) << text;
    }

    // The depth bound is inclusive: with maxDepth 4, a depth of four passes and five fails. With
    // default limits, parseXmlSafely takes 32 levels and refuses 33.
    EXPECT_TRUE (isXmlSafeToParse (nested (4), { .maxDepth = 4 }));
    EXPECT_FALSE (isXmlSafeToParse (nested (5), { .maxDepth = 4 }));
    EXPECT_NE (parseXmlSafely (nested (32)), nullptr);
    EXPECT_EQ (parseXmlSafely (nested (33)), nullptr);
}

TEST (SafeXml, AnythingElseIsRefused)
{
    const char* refused[] = {
        "",
        "   ",
        "plain text",
        "<",
        "<a",
        "<a>",
        "<a><b>",
        "< a/>",
        "<a b/>",
        "<a b=1/>",
        "<a b=\"1/>",
        "<a b=\"&unterminated\"/>",
        "<a b=\"&#x\"/>",
        "<a b=\"&<b>;\"/>",
        "<a>&<b/>;</a>",
        "<a>&amp</a>",
        "<a><!-- open</a>",
        "<a><![CDATA[ open</a>",
        "<a><?open</a>",
        "<a><?pi?></a>",
        "<a><?xml version=\"1.0\"?>\" value=\"1.0\"/></a>", // endless loop in JUCE's parser
        "<a><!b></a>",
        "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>",
        "<?xml version=\"1.0\"<a/>",
        "</a>",
        "<\xc3\xa9/>",
        "<1a/>",
        "<a -b='1'/>",
    };

    for (auto* text : refused)
    {
        // fromUTF8 makes the escaped bytes in the list read as UTF-8 rather than as separate
        // single-byte characters.
        EXPECT_FALSE (isXmlSafeToParse (juce::String::fromUTF8 (text), { .maxDepth = 8 })) << text;
        EXPECT_EQ (parseXmlSafely (juce::String::fromUTF8 (text)), nullptr) << text;
    }
}
} // namespace

namespace
{
// elementWithAttributes (2) is "<a x0='1' x1='1'/>".
juce::String elementWithAttributes (int count)
{
    juce::String text ("<a");
    for (int i = 0; i < count; ++i)
        text << " x" << i << "='1'";
    return text + "/>";
}

// childrenWithAttributes (2, 1) is "<a><b x0='1'/><b x0='1'/></a>". The root itself has no
// attributes.
juce::String childrenWithAttributes (int children, int attributesEach)
{
    juce::String text ("<a>");
    for (int i = 0; i < children; ++i)
    {
        text << "<b";
        for (int k = 0; k < attributesEach; ++k)
            text << " x" << k << "='1'";
        text << "/>";
    }
    return text + "</a>";
}

TEST (SafeXml, ElementAndAttributeCountsAreBounded)
{
    // Each pair of cases below sits just inside and just past one of these bounds. For example,
    // three children with three attributes each make 9 attributes, one over maxAttributes.
    const XmlLimits limits { .maxDepth = 4, .maxElements = 10, .maxAttributesPerElement = 3, .maxAttributes = 8 };

    const std::pair<juce::String, bool> cases[] = {
        { elementWithAttributes (3), true },
        { elementWithAttributes (4), false },
        { childrenWithAttributes (9, 0), true }, // ten elements with the root
        { childrenWithAttributes (10, 0), false },
        { childrenWithAttributes (4, 2), true }, // eight attributes in all
        { childrenWithAttributes (3, 3), false },
        { "<a>" + juce::String::repeatedString ("text<!-- c -->", 50) + "</a>", true }, // text is not counted
    };

    for (const auto& [text, accepted] : cases)
    {
        EXPECT_EQ (isXmlSafeToParse (text, limits), accepted) << text;
        EXPECT_EQ (parseXmlSafely (text, limits) != nullptr, accepted) << text;
    }

    // The defaults leave room for a saved state: 65 elements, 132 attributes.
    EXPECT_TRUE (isXmlSafeToParse (childrenWithAttributes (64, 2)));
    // 1,024 children plus the root make 1,025 elements, which the default element bound refuses.
    EXPECT_FALSE (isXmlSafeToParse (childrenWithAttributes (1024, 0)));
    // 65 attributes on a single element exceed the default per-element bound.
    EXPECT_FALSE (isXmlSafeToParse (elementWithAttributes (65)));
}
} // namespace
