/*
 * Buffers stream output and writes it to a descriptor. overflow, xsputn and sync all go through
 * Drain, which empties the put area and hands what was pending to WriteOut, which writes until
 * every byte is out. `failed_` stays set once a write fails, so nothing more is written and every
 * later call reports failure to the stream. The destructor drains what remains and leaves the
 * descriptor open.
 */
#include "cli/DescriptorStreamBuffer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

DescriptorStreamBuffer::DescriptorStreamBuffer(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(BufferSize))
{
    // The put area is the whole buffer.
    setp(buffer_.get(), buffer_.get() + BufferSize);
}

DescriptorStreamBuffer::~DescriptorStreamBuffer()
{
    Drain();
}

bool DescriptorStreamBuffer::WriteOut(const char* bytes, std::size_t count)
{
    while (count > 0 && !failed_) {
        const ssize_t written = write(descriptor_, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return !failed_;
}

bool DescriptorStreamBuffer::Drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Reset before writing, so even after a failure the buffer is empty and the pending bytes are
    // dropped.
    setp(buffer_.get(), buffer_.get() + BufferSize);
    return WriteOut(buffer_.get(), pending);
}

DescriptorStreamBuffer::int_type DescriptorStreamBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    // An EOF argument only flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    const std::size_t size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    if (!Drain())
        return 0;
    // After the drain, a piece of half the buffer or more goes out directly; a smaller one is
    // copied into the now-empty buffer, where it always fits.
    if (size >= BufferSize / 2)
        return WriteOut(text, size) ? count : 0;
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
}

int DescriptorStreamBuffer::sync()
{
    return Drain() ? 0 : -1;
}
