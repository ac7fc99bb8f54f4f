#include "engine/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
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
        EXPECT_TRUE (isXmlSafeToParse (text, { .maxDepth = 4 })) << text;
        EXPECT_NE (parseXmlSafely (text), nullptr) << text;
    }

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
        EXPECT_FALSE (isXmlSafeToParse (juce::String::fromUTF8 (text), { .maxDepth = 8 })) << text;
        EXPECT_EQ (parseXmlSafely (juce::String::fromUTF8 (text)), nullptr) << text;
    }
}
} // namespace
