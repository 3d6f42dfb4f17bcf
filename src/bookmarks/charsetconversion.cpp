#include "charsetconversion.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace linkfold::bookmarks {
namespace {

// One iconv descriptor for one conversion.
class Iconv {
public:
    // A pair the system does not know throws std::runtime_error.
    Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from))
    {
        if (!Valid(cd_))
            throw std::runtime_error(std::string("The system cannot convert text from ") + from + " to " + to);
    }
    ~Iconv() { ::iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open's failure is (iconv_t)-1; no pointer but that value says it.
    static bool Valid(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)
    static bool Known(const char* to, const char* from)
    {
        const iconv_t cd = ::iconv_open(to, from);
        if (!Valid(cd)) return false;
        ::iconv_close(cd);
        return true;
    }

    // Converts all of in into *out. On failure returns false with *failedAt
    // at the offending input byte (also one that starts a character cut off
    // at the end).
    bool Convert(std::string_view in, std::string* out, std::size_t* failedAt)
    {
        out->clear();  // keeping its room
        // From the initial state, whatever an earlier conversion left.
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[1024];
        bool flushed = false;
        while (true) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result;
            if (inLeft > 0) {
                result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            } else {
                // Shift sequences a stateful character set owes at the end.
                result = ::iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
                flushed = result != static_cast<std::size_t>(-1);
            }
            const int failure = result == static_cast<std::size_t>(-1) ? errno : 0;
            out->append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (failure == E2BIG) continue;
            if (failure != 0) {
                *failedAt = static_cast<std::size_t>(inPtr - in.data());
                return false;
            }
            if (inLeft == 0 && flushed) return true;
        }
    }

private:
    iconv_t cd_;
};

}  // namespace

ConvertedText CharsetToUtf8(const std::string& charset, std::string_view bytes)
{
    ConvertedText result;
    if (!Iconv::Known("UTF-8", charset.c_str())) {
        result.Problem = "the character set \"" + charset + "\" is unknown";
        return result;
    }
    Iconv converter("UTF-8", charset.c_str());
    // Room for the longest UTF-8 any character set gives (three bytes for
    // one): only what is written takes memory, and nothing is copied again
    // as the text grows.
    result.Text.reserve(bytes.size() * 3 + 16);
    std::size_t failedAt = 0;
    if (converter.Convert(bytes, &result.Text, &failedAt)) {
        result.Ok = true;
        return result;
    }
    result.Text.clear();
    result.Problem = "byte " + std::to_string(failedAt) + " is not " + charset + " text";
    return result;
}

}  // namespace linkfold::bookmarks
