#pragma once
// Splits the helper's standard output into lines at LF, CR LF or a lone CR, and insists on well
// formed UTF-8 across chunk boundaries: a malformed byte is an error of the whole stream.
#include <QByteArray>
#include <vector>

namespace corvane {

class ReplyLineSplitter {
public:
    // The complete lines in the chunk (without their ends); false when the stream went bad (the
    // lines before the bad byte still count), after which the splitter gives nothing more.
    bool feed(const QByteArray& chunk, std::vector<QByteArray>& lines);
    // The end of the stream: a last line without an end, if any; false when the stream ended in
    // the middle of a character or had gone bad.
    bool finish(std::vector<QByteArray>& lines);

private:
    // How many bytes of the chunk continue well-formed UTF-8.
    qsizetype validPrefix(const QByteArray& chunk);

    QByteArray pending_;
    bool bad_ = false;
    bool afterCr_ = false;  // the last line ended with CR; a LF right after it belongs to it
    int continuation_ = 0;  // continuation bytes still due in the current character
    unsigned char low_ = 0x80, high_ = 0xBF;  // range of the next continuation byte
};

}  // namespace corvane
