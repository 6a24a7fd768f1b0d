/*
 * Holds the slower paths of the list buffer: fields that do not fit, the digits of the row count,
 * and the hand-over to the sink. The count is kept as text, set afresh by set_count or advanced in
 * place by step_count.
 */
#include "lists/list_output.h"

#include <cstring>

namespace quillmarsh {

// A field larger than the room left: it goes out in pieces.
void ListOutput::spill(const char* data, std::size_t size) {
    while (size != 0) {
        // flush empties the buffer even after an error, so the loop still ends.
        if (room_left() == 0) flush();
        const std::size_t piece = size < room_left() ? size : room_left();
        std::memcpy(at_, data, piece);
        at_ += piece;
        data += piece;
        size -= piece;
    }
}

void ListOutput::set_count(std::int64_t number) {
    char* end = count_text_;
    std::uint64_t magnitude = static_cast<std::uint64_t>(number);
    if (number < 0) {
        *end++ = '-';
        // Unsigned negation also holds for INT64_MIN, whose magnitude no int64 can.
        magnitude = 0 - magnitude;
    }
    count_length_ = static_cast<std::size_t>(write_unsigned(end, magnitude) - count_text_);
    // 123456 gives 120000; below 10000 there are no high digits to share.
    low_digits_from_ = number >= static_cast<std::int64_t>(low_digits_bound)
                           ? number - number % static_cast<std::int64_t>(low_digits_bound)
                           : INT64_MIN;
}

// The count goes up by one, digit by digit as on paper.
void ListOutput::step_count() {
    std::size_t i = count_length_;
    // 1299 turns to 1200, then the 2 before the zeros goes up: 1300.
    if (count_text_[0] != '-') {
        while (i > 0 && count_text_[i - 1] == '9') count_text_[--i] = '0';
        if (i > 0) {
            ++count_text_[i - 1];
            return;
        }
        std::memmove(count_text_ + 1, count_text_, count_length_++);  // 99 becomes 100
        count_text_[0] = '1';
        return;
    }
    while (count_text_[i - 1] == '0') count_text_[--i] = '9';  // below zero the magnitude goes down
    // -100 turns to -199, then to -099; the leading zero is dropped below.
    --count_text_[i - 1];
    if (count_text_[1] != '0') return;
    if (count_length_ == 2) {  // -1 becomes 0
        count_text_[0] = '0';
        count_length_ = 1;
        return;
    }
    std::memmove(count_text_ + 1, count_text_ + 2, --count_length_ - 1);  // -10 becomes -9
}

int ListOutput::flush() {
    const std::size_t used = static_cast<std::size_t>(at_ - buffer_);
    // After the first error, later bytes are discarded and that error is kept.
    if (error_ == 0 && used != 0) error_ = sink_(context_, buffer_, used);
    at_ = buffer_;
    return error_;
}

}  // namespace quillmarsh
