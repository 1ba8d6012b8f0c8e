// Comma and delimited text: any text sets some items, and the text a list gives sets the same
// items again, for every delimiter and quote a caller uses.
#include <vector>

#include "FuzzSupport.h"
#include "rtl/Classes.h"

namespace {

const char Delimiters[] = {',', ';', '|', '\t', ' ', '='};
const char Quotes[] = {'"', '\''};

std::vector<std::string> Items(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

std::string Story(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += "[" + qbrfuzz::Shown(s) + "]";
    return out;
}

// The text of list read back into a list of the same kind gives the same items.
void CheckRoundTrip(const TStringList& list, bool comma) {
    const std::string text = comma ? list.CommaText() : list.DelimitedText();
    TStringList back;
    back.SetDelimiter(list.Delimiter());
    back.SetQuoteChar(list.QuoteChar());
    if (comma)
        back.SetCommaText(text);
    else
        back.SetDelimitedText(text);
    FUZZ_CHECK(Items(back) == Items(list), "items " + Story(Items(list)) + " gave text \"" + qbrfuzz::Shown(text) +
                                               "\" which reads back as " + Story(Items(back)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const unsigned char how = in.Byte();
    const bool comma = how & 1;
    TStringList list;
    list.SetDelimiter(Delimiters[(how >> 1) % sizeof Delimiters]);
    list.SetQuoteChar(Quotes[(how >> 4) % sizeof Quotes]);

    // Any text: what it sets must survive a second trip.
    const std::string text = in.Next();
    if (comma)
        list.SetCommaText(text);
    else
        list.SetDelimitedText(text);
    CheckRoundTrip(list, comma);

    // Any items: the rest of the fields.
    TStringList items;
    items.SetDelimiter(list.Delimiter());
    items.SetQuoteChar(list.QuoteChar());
    while (!in.AtEnd()) items.Add(in.Next());
    CheckRoundTrip(items, comma);
    return 0;
}
