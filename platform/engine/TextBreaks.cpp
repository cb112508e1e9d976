/*
 * Walks an ICU break iterator over a text and collects the offsets at which it stops. Both
 * overloads wrap the caller's characters in a UText, without copying them, and pass it to
 * breaksOf(), which sets it on the calling thread's iterator. The offsets come out in the input's
 * own units, since a UText is indexed natively.
 */
#include "platform/engine/TextBreaks.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace morva {
namespace {

using Iterator = std::unique_ptr<UBreakIterator, decltype(&ubrk_close)>;

// One of each kind for each thread, since an iterator is used by one thread at a time.
UBreakIterator* iteratorOf(TextBreak kind) {
    const auto open = [](UBreakIteratorType type) {
        UErrorCode status = U_ZERO_ERROR;
        Iterator iterator(ubrk_open(type, "", nullptr, 0, &status), &ubrk_close);
        // A throw leaves the thread's iterator uninitialised, so the thread's next call tries to
        // open it again.
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("cannot find where a text breaks: ICU cannot open its iterator: ") +
                                     u_errorName(status));
        }
        return iterator;
    };
    // A thread's first call opens both iterators, whichever kind it asks for.
    thread_local const Iterator characters = open(UBRK_CHARACTER);
    thread_local const Iterator lines = open(UBRK_LINE);
    return (kind == TextBreak::Character ? characters : lines).get();
}

// The text is borrowed while this runs.
std::vector<std::size_t> breaksOf(UText* text, TextBreak kind, std::size_t most) {
    std::vector<std::size_t> ends;
    UBreakIterator* const iterator = iteratorOf(kind);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setUText(iterator, text, &status);
    // The walk starts at offset 0, which ubrk_next() does not report. A two-byte letter followed
    // by "a" gives 2 and 3 in UTF-8; with `most` 1 it gives 2 alone.
    for (std::int32_t end = ubrk_next(iterator); end != UBRK_DONE && ends.size() < most; end = ubrk_next(iterator)) {
        ends.push_back(static_cast<std::size_t>(end));
    }
    utext_close(text);
    return ends;
}

}  // namespace

std::vector<std::size_t> textBreaks(std::string_view utf8, TextBreak kind, std::size_t most) {
    // An empty view may hold a null pointer, and has no place to break after.
    if (utf8.empty()) {
        return {};
    }
    UText text = UTEXT_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, utf8.data(), static_cast<std::int64_t>(utf8.size()), &status);
    return breaksOf(&text, kind, most);
}

std::vector<std::size_t> textBreaks(std::u16string_view utf16, TextBreak kind, std::size_t most) {
    if (utf16.empty()) {
        return {};
    }
    UText text = UTEXT_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&text, utf16.data(), static_cast<std::int64_t>(utf16.size()), &status);
    return breaksOf(&text, kind, most);
}

}  // namespace morva
