// Names in several scripts, in the order every list shows them.
#pragma once

namespace linkfold::test {

// Names written in Windows-1252 first, by their bytes (a..z as A..Z); then
// each character Windows-1252 lacks by its upper-case code point (Latin
// beyond Western European, Greek, Cyrillic, Chinese, Japanese, Korean,
// emoji), whatever the digits of the reference it is stored as. Lower-case
// Greek and Cyrillic sort with their capitals.
inline const char* const NamesInOrder[] = {
    "apple",
    "Fun",
    "Fun \xf0\x9f\x98\x80",  // Fun 😀
    "Zoo",
    "\xc3\x89mile",                                                      // Émile
    "\xc5\x81\xc3\xb3\x64\xc5\xba",                                      // Łódź
    "\xce\xb1\xce\xb2\xce\xb3",                                          // αβγ
    "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac",  // Ελληνικά
    "\xd0\xb0\xd0\xb7\xd0\xb1\xd1\x83\xd0\xba\xd0\xb0",                  // азбука
    "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd0\xb8",          // Словари
    "\xe4\xb8\xad\xe6\x96\x87\xe7\xbd\x91\xe7\xab\x99",                  // 中文网站
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",                              // 日本語
    "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",                              // 한국어
    "\xf0\x9f\x98\x80 Smile",                                            // 😀 Smile
};

}  // namespace linkfold::test
