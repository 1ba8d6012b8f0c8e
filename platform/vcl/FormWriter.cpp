// Writing a form file back as it was read: the parts whose values did not change keep their
// bytes, the others are written in the file's own format, line ends and encoding.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "rtl/Unicode.h"
#include "vcl/FormResource.h"

namespace {

// The parts of the tree as read, by where they begin in the source.
struct TOriginals {
    std::map<size_t, const TDfmObject*> Objects;
    std::map<size_t, const TDfmProperty*> Properties;

    explicit TOriginals(const TDfmObject& root) { Add(root); }
    void Add(const TDfmObject& obj) {
        if (obj.SourceBegin != NoDfmSource) Objects[obj.SourceBegin] = &obj;
        for (const auto& p : obj.Properties)
            if (p.SourceBegin != NoDfmSource) Properties[p.SourceBegin] = &p;
        for (const auto& c : obj.Children) Add(c);
    }
    const TDfmObject* Object(const TDfmObject& obj) const {
        auto it = Objects.find(obj.SourceBegin);
        return it == Objects.end() ? nullptr : it->second;
    }
    // The property as read when it still has the value read.
    const TDfmProperty* Unchanged(const TDfmProperty& prop) const {
        auto it = Properties.find(prop.SourceBegin);
        if (it == Properties.end() || it->second->SourceEnd != prop.SourceEnd || !(*it->second == prop)) return nullptr;
        return it->second;
    }
};

bool SameHeader(const TDfmObject& a, const TDfmObject& b) {
    return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName && a.HasIndex == b.HasIndex &&
           (!a.HasIndex || a.Index == b.Index) && a.HeaderEnd == b.HeaderEnd;
}

std::string Slice(const std::string& s, size_t b, size_t e) { return s.substr(b, e - b); }

// ---------------------------------------------------------------------------------------------
// Text

class TTextWriter {
public:
    TTextWriter(const TDfmDocument& doc) : FDoc(doc), FOriginals(doc.Tree) {}

    std::string Write(const TDfmObject& root) {
        std::string out;
        WriteObject(out, root, 0);
        // what followed the root's "end" (blank lines, a missing last line end) stays
        if (FDoc.Tree.SourceEnd != NoDfmSource && FDoc.Tree.SourceEnd <= FDoc.Source.size())
            out += FDoc.Source.substr(FDoc.Tree.SourceEnd);
        return out;
    }

private:
    void WriteObject(std::string& out, const TDfmObject& obj, int level) {
        const TDfmObject* original = FOriginals.Object(obj);
        const bool kept = original && SameHeader(*original, obj);
        if (kept)
            out += Slice(FDoc.Source, obj.SourceBegin, obj.HeaderEnd);
        else
            out += DfmHeaderText(obj, level, FDoc.Style);
        for (const auto& p : obj.Properties) {
            if (FOriginals.Unchanged(p))
                out += Slice(FDoc.Source, p.SourceBegin, p.SourceEnd);
            else
                out += DfmPropertyText(p, level + 1, FDoc.Style);
        }
        for (const auto& c : obj.Children) WriteObject(out, c, level + 1);
        if (kept && obj.EndBegin != NoDfmSource && obj.SourceEnd != NoDfmSource)
            out += Slice(FDoc.Source, obj.EndBegin, obj.SourceEnd);
        else
            out += std::string(static_cast<size_t>(level) * 2, ' ') + "end" + FDoc.Style.LineEnd;
    }

    const TDfmDocument& FDoc;
    TOriginals FOriginals;
};

// ---------------------------------------------------------------------------------------------
// Binary ("TPF0")

enum : uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary,
    vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String
};

class TBinaryWriter {
public:
    TBinaryWriter(const TDfmDocument* doc) : FDoc(doc) {
        if (doc) FOriginals = std::make_unique<TOriginals>(doc->Tree);
    }

    std::string Write(const TDfmObject& root) {
        std::string out = "TPF0";
        WriteObject(out, root);
        return out;
    }

private:
    static void Unsigned(std::string& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    static void ShortString(std::string& out, const std::string& s) {
        if (s.size() > 255) throw EFilerError("The name " + s.substr(0, 32) + "... is too long for a binary form");
        out += static_cast<char>(s.size());
        out += s;
    }
    static void Integer(std::string& out, int64_t v) {
        if (v >= INT8_MIN && v <= INT8_MAX) {
            out += static_cast<char>(vaInt8);
            Unsigned(out, static_cast<uint64_t>(v), 1);
        } else if (v >= INT16_MIN && v <= INT16_MAX) {
            out += static_cast<char>(vaInt16);
            Unsigned(out, static_cast<uint64_t>(v), 2);
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            out += static_cast<char>(vaInt32);
            Unsigned(out, static_cast<uint64_t>(v), 4);
        } else {
            out += static_cast<char>(vaInt64);
            Unsigned(out, static_cast<uint64_t>(v), 8);
        }
    }
    // The 10-byte extended type: sign and 15-bit exponent, 64-bit mantissa with its integer bit.
    static void Extended(std::string& out, double f) {
        uint64_t mantissa = 0;
        uint16_t se = std::signbit(f) ? 0x8000 : 0;
        if (f != 0) {
            int e = 0;
            double m = std::frexp(std::fabs(f), &e);  // m in [0.5, 1)
            mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
            se = static_cast<uint16_t>(se | static_cast<uint16_t>(e - 1 + 16383));
        }
        Unsigned(out, mantissa, 8);
        Unsigned(out, se, 2);
    }
    static void String(std::string& out, const std::string& s) {
        std::string ansi;
        const bool fits = Utf8ToCp1252(s, ansi);
        // code-page bytes that would read back as UTF-8 go as UTF-16, as do characters it lacks
        const bool ascii = std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (fits && (ascii || !IsValidUtf8(ansi))) {
            if (ansi.size() <= 255) {
                out += static_cast<char>(vaString);
                ShortString(out, ansi);
            } else {
                out += static_cast<char>(vaLString);
                Unsigned(out, ansi.size(), 4);
                out += ansi;
            }
            return;
        }
        std::string wide = Utf8ToUtf16LELossy(s);
        out += static_cast<char>(vaWString);
        Unsigned(out, wide.size() / 2, 4);
        out += wide;
    }
    void Value(std::string& out, const TDfmValue& v) {
        switch (v.Kind) {
        case TDfmValue::dvInteger: Integer(out, v.Int); break;
        case TDfmValue::dvFloat:
            if (v.FloatSuffix == 's') {
                float f = static_cast<float>(v.Float);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                out += static_cast<char>(vaSingle);
                Unsigned(out, bits, 4);
            } else if (v.FloatSuffix == 'c') {
                out += static_cast<char>(vaCurrency);
                Unsigned(out, static_cast<uint64_t>(static_cast<int64_t>(std::llround(v.Float * 10000.0))), 8);
            } else if (v.FloatSuffix == 'd') {
                uint64_t bits;
                std::memcpy(&bits, &v.Float, 8);
                out += static_cast<char>(vaDate);
                Unsigned(out, bits, 8);
            } else {
                out += static_cast<char>(vaExtended);
                Extended(out, v.Float);
            }
            break;
        case TDfmValue::dvString: String(out, v.Str); break;
        case TDfmValue::dvIdent:
            if (SameText(v.Str, "False")) {
                out += static_cast<char>(vaFalse);
            } else if (SameText(v.Str, "True")) {
                out += static_cast<char>(vaTrue);
            } else if (SameText(v.Str, "nil")) {
                out += static_cast<char>(vaNil);
            } else {
                out += static_cast<char>(vaIdent);
                ShortString(out, v.Str);
            }
            break;
        case TDfmValue::dvSet:
            out += static_cast<char>(vaSet);
            for (const auto& n : v.Names) ShortString(out, n);
            out += '\0';
            break;
        case TDfmValue::dvList:
            out += static_cast<char>(vaList);
            for (const auto& item : v.Items) Value(out, item);
            out += '\0';
            break;
        case TDfmValue::dvBinary:
            out += static_cast<char>(vaBinary);
            Unsigned(out, v.Str.size(), 4);
            out += v.Str;
            break;
        case TDfmValue::dvCollection:
            out += static_cast<char>(vaCollection);
            for (const auto& item : v.CollectionItems) {
                if (item.HasOrder) Integer(out, item.Order);
                out += static_cast<char>(vaList);
                for (const auto& p : item.Properties) Property(out, p);
                out += '\0';
            }
            out += '\0';
            break;
        }
    }
    void Property(std::string& out, const TDfmProperty& p) {
        if (FOriginals && FOriginals->Unchanged(p)) {
            out += Slice(FDoc->Source, p.SourceBegin, p.SourceEnd);
            return;
        }
        ShortString(out, p.Name);
        Value(out, p.Value);
    }
    void WriteObject(std::string& out, const TDfmObject& obj) {
        const TDfmObject* original = FOriginals ? FOriginals->Object(obj) : nullptr;
        if (original && SameHeader(*original, obj)) {
            out += Slice(FDoc->Source, obj.SourceBegin, obj.HeaderEnd);
        } else {
            if (obj.Kind != okObject || obj.HasIndex) {
                uint8_t flags = 0xF0;
                if (obj.Kind == okInherited) flags |= 1;
                if (obj.HasIndex) flags |= 2;
                if (obj.Kind == okInline) flags |= 4;
                out += static_cast<char>(flags);
                if (obj.HasIndex) Integer(out, obj.Index);
            }
            ShortString(out, obj.ClassName);
            ShortString(out, obj.Name);
        }
        for (const auto& p : obj.Properties) Property(out, p);
        out += '\0';
        for (const auto& c : obj.Children) WriteObject(out, c);
        out += '\0';
    }

    const TDfmDocument* FDoc;
    std::unique_ptr<TOriginals> FOriginals;
};

}  // namespace

std::string WriteDfmDocument(const TDfmDocument& doc, const TDfmObject& tree) {
    if (!doc.Bytes.empty() && tree == doc.Tree) return doc.Bytes;
    if (doc.Format == dfBinary) {
        std::string stream = TBinaryWriter(&doc).Write(tree);
        std::string header = doc.Header;
        if (header.size() >= 7) {
            // the resource header ends with the flags and the size of the stream
            std::string size;
            for (int i = 0; i < 4; ++i) size += static_cast<char>((stream.size() >> (8 * i)) & 0xFF);
            header.replace(header.size() - 4, 4, size);
        }
        return header + stream;
    }
    std::string text = TTextWriter(doc).Write(tree);
    switch (doc.Style.Encoding) {
    case deAnsi: {
        std::string ansi;
        Utf8ToCp1252(text, ansi);  // the text writer put in quotes only what the code page has
        return ansi;
    }
    case deUtf8Bom: return "\xEF\xBB\xBF" + text;
    case deAscii:
    case deUtf8: return text;
    }
    return text;
}
