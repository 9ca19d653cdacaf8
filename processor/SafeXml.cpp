#include "processor/SafeXml.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace velmora
{

namespace
{
// The framework's wrapper: this number, the text length, the UTF-8 text.
constexpr juce::uint32 stateWrapperMagic = 0x21324356;

using CharPointer = juce::String::CharPointerType;

bool isSpace (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The ASCII part of the parser's identifier characters; other letters are refused.
bool isNameChar (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.';
}

// Walks the text once, in the same steps as the framework's parser, and stops
// at the first thing that parser would treat differently from the plain form.
// Every look-ahead is guarded by the character before it, so the walk never
// reads past the terminating zero.
class ShapeCheck
{
public:
    ShapeCheck (CharPointer text, XmlText elementText) noexcept
        : p (text), textAllowed (elementText == XmlText::allowed)
    {
    }

    bool documentElementIsPlain() noexcept
    {
        // Instructions may stand before the root; only in content do they matter.
        bool instructionInProlog = false;
        if (! skipMisc (instructionInProlog) || *p != '<')
            return false;

        int depth = 0;
        for (;;)
        {
            if (p[1] == '/')
            {
                if (depth == 0 || ! skipEndTag (CharPointer (openNames[(size_t) depth - 1])))
                    return false;
                --depth;
            }
            else
            {
                const auto name = p + 1;
                bool empty = false;
                if (! skipStartTag (empty))
                    return false;
                if (! empty)
                {
                    if (depth >= maxXmlDepth)
                        return false;
                    openNames[(size_t) depth++] = name.getAddress();
                }
            }

            if (depth == 0)
                return true;
            if (! skipContent())
                return false;
        }
    }

private:
    void skipSpaces() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    // Moves past the next occurrence of `terminator`; false when there is none.
    bool skipPast (const char* terminator) noexcept
    {
        const int index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + (int) std::strlen (terminator);
        return true;
    }

    enum class Markup
    {
        none,
        comment,
        instruction,
        unterminated
    };

    // A comment or a processing instruction at p, skipped whole.
    Markup skipCommentOrInstruction() noexcept
    {
        if (*p == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
        {
            p += 4;
            return skipPast ("-->") ? Markup::comment : Markup::unterminated;
        }
        if (*p == '<' && p[1] == '?')
        {
            p += 2;
            return skipPast ("?>") ? Markup::instruction : Markup::unterminated;
        }
        return Markup::none;
    }

    // Whitespace, comments and processing instructions (the XML declaration
    // among them); sawInstruction is set when one of them was an instruction.
    bool skipMisc (bool& sawInstruction) noexcept
    {
        for (;;)
        {
            skipSpaces();
            const auto markup = skipCommentOrInstruction();
            if (markup == Markup::unterminated)
                return false;
            if (markup == Markup::instruction)
                sawInstruction = true;
            if (markup == Markup::none)
                return true;
        }
    }

    // Inside an element: character data, comments and processing
    // instructions, up to the next '<' that is none of them. Text may hold
    // the same entities and references as a quoted value; a bare '&' is
    // refused, as anything else would make the parser expand it.
    bool skipContent() noexcept
    {
        bool afterInstruction = false;
        for (;;)
        {
            if (! skipMisc (afterInstruction))
                return false;

            const auto c = *p;
            if (c == '<')
                return true;
            // The end of the data inside an element; or text after an
            // instruction, where the parser goes back to the instruction as
            // text and never moves on.
            if (c == 0 || afterInstruction || ! textAllowed)
                return false;
            ++p;
            if (c == '&' && ! skipEntity())
                return false;
        }
    }

    bool skipName() noexcept
    {
        if (! isNameChar (*p))
            return false;
        while (isNameChar (*p))
            ++p;
        return true;
    }

    // At '<': the tag name and its attributes, up to '>' or "/>".
    bool skipStartTag (bool& empty) noexcept
    {
        ++p;
        if (! skipName())
            return false; // "<!DOCTYPE", "<![CDATA[", a stray '<'

        for (;;)
        {
            skipSpaces();
            if (*p == '/')
            {
                if (p[1] != '>')
                    return false;
                p += 2;
                empty = true;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                empty = false;
                return true;
            }
            if (! skipName())
                return false;
            skipSpaces();
            if (*p != '=')
                return false;
            ++p;
            skipSpaces();
            if (! skipQuotedValue())
                return false;
        }
    }

    bool skipQuotedValue() noexcept
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return false;
            ++p;
            if (c == quote)
                return true;
            if (c == '&' && ! skipEntity())
                return false;
        }
    }

    // After '&': a named entity the writer uses, or a character reference to
    // a real character. Anything else could make the parser expand text.
    bool skipEntity() noexcept
    {
        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (p.compareUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
            {
                p += (int) std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x';
        if (hex)
            ++p;

        std::int64_t code = 0;
        int digits = 0;
        for (;; ++p)
        {
            const auto c = *p;
            if (c == ';')
                break;
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            if (digit < 0 || ++digits > 7)
                return false;
            code = code * (hex ? 16 : 10) + digit;
        }
        ++p;
        return digits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    // At "</": the name must close the element that is open.
    bool skipEndTag (CharPointer openName) noexcept
    {
        p += 2;
        const auto name = p;
        if (! skipName())
            return false;
        const int length = (int) (p.getAddress() - name.getAddress());
        if (openName.compareUpTo (name, length) != 0 || isNameChar (openName[length]))
            return false;
        skipSpaces();
        if (*p != '>')
            return false;
        ++p;
        return true;
    }

    CharPointer p;
    const bool textAllowed;
    std::array<const CharPointer::CharType*, (size_t) maxXmlDepth> openNames {};
};
} // namespace

bool hasPlainXmlShape (const juce::String& text, XmlText elementText)
{
    return ShapeCheck (text.getCharPointer(), elementText).documentElementIsPlain();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, XmlText elementText)
{
    if (text.getNumBytesAsUTF8() > (size_t) maxXmlBytes || ! hasPlainXmlShape (text, elementText))
        return {};
    return juce::parseXML (text);
}

void removeTextElements (juce::XmlElement& element)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->isTextElement())
            element.removeChildElement (child, true);
        else
            removeTextElements (*child);
        child = next;
    }
}

std::unique_ptr<juce::XmlElement> xmlFromPluginState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateWrapperMagic)
        return {};

    // The stored length excludes the zero the wrapper appends; a block cut
    // short is read as far as it goes, as the framework does.
    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength == 0 || storedLength > (juce::uint32) maxXmlBytes)
        return {};
    const int length = juce::jmin (sizeInBytes - 8, (int) storedLength);

    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, length))
        return {};
    return parseXmlSafely (juce::String::fromUTF8 (bytes + 8, length), XmlText::refused);
}

} // namespace velmora
