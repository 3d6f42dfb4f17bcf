#include "readablelabel.h"

#include <cstdint>
#include <string>
#include <unicode/uspoof.h>

namespace linkfold::webaddress {
namespace {

// One checker, made once and only read after that, as ICU allows from any thread.
const USpoofChecker* Checker()
{
    static const USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&status);
        uspoof_setRestrictionLevel(made, USPOOF_MODERATELY_RESTRICTIVE);
        uspoof_setChecks(made, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
        if (U_SUCCESS(status)) return static_cast<const USpoofChecker*>(made);
        uspoof_close(made);
        return static_cast<const USpoofChecker*>(nullptr);
    }();
    return checker;
}

}  // namespace

bool ShownInItsScript(std::string_view label)
{
    const USpoofChecker* checker = Checker();
    if (checker == nullptr || label.size() > 255) return false;  // no label of a host name is longer
    const auto length = static_cast<std::int32_t>(label.size());
    UErrorCode status = U_ZERO_ERROR;
    if (uspoof_checkUTF8(checker, label.data(), length, nullptr, &status) != 0 || U_FAILURE(status)) return false;
    // The skeleton is the label with each character replaced by the one it
    // is taken for: all ASCII, the label can pass for an ASCII name.
    std::string skeleton(4 * label.size() + 16, '\0');
    const std::int32_t size = uspoof_getSkeletonUTF8(checker, 0, label.data(), length, skeleton.data(),
                                                     static_cast<std::int32_t>(skeleton.size()), &status);
    if (U_FAILURE(status) || size < 0 || static_cast<std::size_t>(size) > skeleton.size()) return false;
    for (std::int32_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(skeleton[static_cast<std::size_t>(i)]) >= 0x80) return true;
    return false;
}

}  // namespace linkfold::webaddress
