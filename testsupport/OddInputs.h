#pragma once
#include <QString>

#include <sys/resource.h>

// Inputs that are not plain picture files, made on the spot for the tests of how a load refuses them.
namespace OddInputs {

enum class Kind {
    LinkToDevZero,     // endless bytes
    Fifo,              // no writer: an open without O_NONBLOCK waits for good
    Socket,            // a bound Unix socket's name
    CharacterDevice,   // a device node (a link to /dev/null when not root)
    Folder,
    Growing,           // a picture that another program is still writing (see GrowWhileRead)
};

struct Case
{
    const char *label;
    Kind kind;
};

// The table the load tests run through.
inline constexpr Case kCases[] = {
    {"LinkToDevZero", Kind::LinkToDevZero}, {"Fifo", Kind::Fifo},     {"Socket", Kind::Socket},
    {"CharacterDevice", Kind::CharacterDevice}, {"Folder", Kind::Folder}, {"GrowingFile", Kind::Growing},
};

// Makes path as the kind asks; for Growing, picture is written there (a JPEG's bytes). False on failure.
bool make(Kind kind, const QString &path, const QByteArray &picture = {});

// While it lives, every whole read of the file at path (RegularFile::Reader::readAll) finds it
// 64 MB longer than it was opened with: it grows just after its size is taken.
class GrowWhileRead
{
public:
    explicit GrowWhileRead(const QString &path);
    ~GrowWhileRead();
    GrowWhileRead(const GrowWhileRead &) = delete;
    GrowWhileRead &operator=(const GrowWhileRead &) = delete;
    static int grown();   // times the file grew
};

// Keeps the process's address space within what it uses now plus extra bytes while it lives, so
// that a read without end fails at once instead of taking the machine's memory. Not under the
// address sanitizer, whose reservations the limit would cut.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 extra);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap &) = delete;
    AddressSpaceCap &operator=(const AddressSpaceCap &) = delete;

private:
    struct rlimit m_old {};
    bool m_set = false;
};

} // namespace OddInputs
