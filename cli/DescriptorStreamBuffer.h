#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>

// A stream buffer writing straight to a file descriptor, as the files a
// command writes are written: what fits is gathered in a large buffer, and a
// large piece (a table, a file's CSV) goes to the system in one call without
// being copied. Standard output is written this way so that `-o -` is as fast
// as `-o FILE`. A failed write makes the stream bad; nothing after it is
// written.
class DescriptorStreamBuffer : public std::streambuf {
public:
    static constexpr std::size_t BufferSize = 1 << 20;

    explicit DescriptorStreamBuffer(int descriptor);
    ~DescriptorStreamBuffer() override;
    DescriptorStreamBuffer(const DescriptorStreamBuffer&) = delete;
    DescriptorStreamBuffer& operator=(const DescriptorStreamBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool WriteOut(const char* bytes, std::size_t count);
    bool Drain();

    int descriptor_;
    // Not cleared first: a page of it is only taken once written to, and a
    // command that writes to a file instead (`report -o`) never takes any.
    std::unique_ptr<char[]> buffer_;
    bool failed_ = false;
};
