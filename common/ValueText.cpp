#include "common/ValueText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmora
{
namespace
{
bool nearlyEqual (double a, double b) noexcept
{
    constexpr auto smallest = std::numeric_limits<double>::min();
    constexpr auto epsilon = std::numeric_limits<double>::epsilon();
    return std::abs (a - b) <= std::max (smallest, epsilon * std::max (std::abs (a), std::abs (b)));
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

struct UnitEnding
{
    const char* text; // UTF-8, lower case
    double factor;
};

// Checked in this order, so "khz" wins over "hz", "ms" and "cents" over "s".
constexpr std::array<UnitEnding, 9> unitEndings { {
    { "khz",      1000.0 },
    { "ms",       0.001 },
    { "hz",       1.0 },
    { "db",       1.0 },
    { "cents",    1.0 },
    { "secs",     1.0 },
    { "sec",      1.0 },
    { "s",        1.0 },
    { "\xc2\xa2", 1.0 }, // cent sign
} };

// Decimal order of magnitude of a number that from_chars found out of range:
// positive means it overflowed, otherwise it underflowed.
long long orderOfMagnitude (std::string_view digits, std::string_view exponent) noexcept
{
    long long exp10 = 0;
    for (auto c : exponent)
        if (isDigit (c))
            exp10 = std::min (exp10 * 10 + (c - '0'), 1000000LL);
    if (! exponent.empty() && exponent.front() == '-')
        exp10 = -exp10;

    const auto point = digits.find ('.');
    const auto integerPart = digits.substr (0, point);
    const auto firstSignificant = integerPart.find_first_not_of ('0');
    if (firstSignificant != std::string_view::npos)
        return exp10 + static_cast<long long> (integerPart.size() - firstSignificant);

    const auto fraction = point == std::string_view::npos ? std::string_view {} : digits.substr (point + 1);
    const auto leadingZeros = fraction.find_first_not_of ('0');
    return exp10 - static_cast<long long> (leadingZeros == std::string_view::npos ? fraction.size() : leadingZeros);
}

// Exactly three digits after the comma, then no further digit: "2,500".
bool groupsThousands (const juce::String& text, int comma)
{
    const auto digitAt = [&text] (int i) { return i < text.length() && juce::CharacterFunctions::isDigit (text[i]); };
    return digitAt (comma + 1) && digitAt (comma + 2) && digitAt (comma + 3) && ! digitAt (comma + 4);
}

// Reads commas as people write them: a comma that groups thousands goes, any
// other is the decimal point ("0,5") unless the text already has one.
juce::String withDecimalPoint (const juce::String& text)
{
    if (! text.containsChar (','))
        return text;

    const bool hasPoint = text.containsChar ('.');
    juce::String result;
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] != ',')
            result += text[i];
        else if (! groupsThousands (text, i))
            result += hasPoint ? ',' : '.';
    }
    return result;
}

template <typename... Args>
juce::String toCharsString (double value, Args... format)
{
    // Fixed notation of the largest double needs 309 digits before the point.
    std::array<char, 400> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value, format...);
    if (result.ec != std::errc {})
        return {};
    return juce::String (buffer.data(), static_cast<size_t> (result.ptr - buffer.data()));
}

// Where the decimal number at the start of a text lies: optional sign,
// digits with an optional point, optional exponent.
struct DecimalSpan
{
    bool negative = false;
    std::size_t mantissaStart = 0;
    std::size_t mantissaEnd = 0;
    std::size_t end = 0;
};

std::optional<DecimalSpan> scanLeadingDecimal (std::string_view text) noexcept
{
    DecimalSpan span;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        span.negative = text[i] == '-';
        ++i;
    }

    span.mantissaStart = i;
    std::size_t digitCount = 0;
    while (i < text.size() && isDigit (text[i]))
    {
        ++i;
        ++digitCount;
    }
    if (i < text.size() && text[i] == '.')
    {
        auto j = i + 1;
        while (j < text.size() && isDigit (text[j]))
        {
            ++j;
            ++digitCount;
        }
        if (digitCount > 0)
            i = j;
    }
    if (digitCount == 0)
        return std::nullopt;

    span.mantissaEnd = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        auto j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const auto exponentDigits = j;
        while (j < text.size() && isDigit (text[j]))
            ++j;
        if (j > exponentDigits)
            i = j;
    }
    span.end = i;
    return span;
}

// The value of the number a scan found at the start of the text; nothing
// when the conversion fails. Always finite.
std::optional<double> decimalValue (std::string_view text, const DecimalSpan& span) noexcept
{
    // from_chars takes no '+' and ignores the locale; the sign is applied here.
    double magnitude = 0.0;
    const auto* first = text.data() + span.mantissaStart;
    const auto result = std::from_chars (first, text.data() + span.end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        const auto mantissa = text.substr (span.mantissaStart, span.mantissaEnd - span.mantissaStart);
        const auto exponent = span.mantissaEnd < span.end
                                  ? text.substr (span.mantissaEnd + 1, span.end - span.mantissaEnd - 1)
                                  : std::string_view {};
        magnitude = orderOfMagnitude (mantissa, exponent) > 0 ? std::numeric_limits<double>::max() : 0.0;
    }
    else if (result.ec != std::errc {})
    {
        return std::nullopt;
    }
    return span.negative ? -magnitude : magnitude;
}

// Text that holds a fraction or a second number behind the first ("1/8",
// "2x3") says something the first number alone does not: read as its
// numerator it would set a value nobody typed. Any '/' counts, as does a digit
// behind a non-digit; a comma right behind a number with a point stays a
// separator ("1.5,5"), as withDecimalPoint leaves it.
bool holdsAnotherNumber (std::string_view number, std::string_view rest) noexcept
{
    if (rest.find ('/') != std::string_view::npos)
        return true;

    const bool separatorAllowed = number.find ('.') != std::string_view::npos && ! rest.empty() && rest.front() == ',';
    for (std::size_t i = 0; i < rest.size(); ++i)
    {
        const bool afterNonDigit = i == 0 ? ! isDigit (number.back()) : ! isDigit (rest[i - 1]);
        if (isDigit (rest[i]) && afterNonDigit && ! (separatorAllowed && i == 1))
            return true;
    }
    return false;
}
} // namespace

std::optional<double> readLeadingDecimal (std::string_view text)
{
    const auto span = scanLeadingDecimal (text);
    if (! span)
        return std::nullopt;
    return decimalValue (text, *span);
}

long long readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr auto limit = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = static_cast<long long> (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

juce::String formatFixed (double value, int decimals)
{
    // A negative value that rounds to zero shows without its sign: a host
    // reads "-0.00" back as 0 and then shows "0.00", another text.
    const auto text = toCharsString (value, std::chars_format::fixed, decimals);
    return text.startsWithChar ('-') && text.containsOnly ("-0.") ? text.substring (1) : text;
}

juce::String formatPlain (double value)
{
    // to_chars with a precision is specified as printf's "%.*g" in the "C" locale.
    return toCharsString (value, std::chars_format::general, 6);
}

juce::String squeezeValueText (const juce::String& text)
{
    const auto lowerCase = text.toLowerCase();
    juce::String result;
    for (auto p = lowerCase.getCharPointer(); ! p.isEmpty(); ++p)
        if (! p.isWhitespace())
            result += *p == 0x2212 ? static_cast<juce::juce_wchar> ('-') : *p;
    return result;
}

std::optional<double> parseValueText (const juce::String& text, double minimum, double maximum)
{
    auto t = withDecimalPoint (squeezeValueText (text));
    if (t.isEmpty())
        return std::nullopt;

    double factor = 1.0;
    for (const auto& unit : unitEndings)
    {
        const juce::String ending (juce::CharPointer_UTF8 (unit.text));
        if (t.endsWith (ending))
        {
            t = t.dropLastCharacters (ending.length());
            factor = unit.factor;
            break;
        }
    }

    const bool percent = t.endsWithChar ('%');
    if (percent)
        t = t.dropLastCharacters (1);

    if (t.endsWithChar ('k'))
    {
        t = t.dropLastCharacters (1);
        factor *= 1000.0;
    }

    if (t.isEmpty() || t == "+" || t == "-")
        return std::nullopt;

    const auto remainder = t.toStdString();
    const std::string_view all (remainder);
    const auto span = scanLeadingDecimal (all);
    if (span && holdsAnotherNumber (all.substr (0, span->end), all.substr (span->end)))
        return std::nullopt;

    const auto number = span ? decimalValue (all, *span).value_or (0.0) : 0.0;
    if (nearlyEqual (number, 0.0) && ! t.containsChar ('0'))
        return std::nullopt;

    auto value = number * factor;
    if (percent)
    {
        if (minimum >= -1.0 && maximum <= 1.0)
            value *= 0.01;
    }
    else if (nearlyEqual (factor, 1.0) && minimum >= 0.0 && maximum <= 1.0 && value > maximum && value <= 100.0)
    {
        value *= 0.01;
    }

    const auto result = value < minimum ? minimum : (value > maximum ? maximum : value);
    if (! std::isfinite (result)) // only reachable with an unbounded range
        return std::nullopt;
    return result;
}

} // namespace velmora
