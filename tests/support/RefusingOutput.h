// An output stream's buffer that refuses every write with one reason, as a full disk or a
// closed pipe does.
#pragma once

#include <cerrno>
#include <streambuf>

namespace quillet::test {

class CRefusingOutput : public std::streambuf {
public:
    explicit CRefusingOutput(int error) : m_nError(error) {}

protected:
    int overflow(int) override {
        errno = m_nError;
        return traits_type::eof();
    }

private:
    int m_nError;
};

}  // namespace quillet::test
