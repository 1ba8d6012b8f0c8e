#include "win/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "win/Prefix.h"

namespace {

// Holders keep a shared lock on the name's file; whoever gets an exclusive lock knows that no one
// holds it. The guard file serialises that test with taking the shared lock, since flock cannot
// turn an exclusive lock into a shared one atomically.
class TMutexObject : public THandleObject {
public:
    explicit TMutexObject(int fd) : FFd(fd) {}
    ~TMutexObject() override {
        if (FFd >= 0)
            close(FFd);
    }

private:
    int FFd;
};

constexpr size_t MaxEncodedName = 200;

std::string Encode(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                     (c == '.' && i > 0);
        // Upper-case letters are encoded too, so that names stay distinct on folders that ignore case.
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

int LockFd(int fd, int op) {
    int r;
    do {
        r = flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Opens the name's file; with create false a missing file means "no such mutex".
// existed tells whether another handle held the name. -1 on failure, the last error set.
int Acquire(const std::string& name, bool create, bool& existed) {
    std::string file = MutexFileName(name);
    if (file.empty())
        return -1;
    std::string dir = EnvironmentPrefix() + "/mutex";
    int guard = open((dir + "/.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (guard < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return -1;
    }
    LockFd(guard, LOCK_EX);
    int fd = open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    int err = errno;
    if (fd >= 0) {
        existed = LockFd(fd, LOCK_EX | LOCK_NB) != 0;
        if (!existed)
            LockFd(fd, LOCK_UN);
        if (!existed && !create) {
            close(fd);
            fd = -1;
            err = ENOENT;
        } else {
            LockFd(fd, LOCK_SH);
        }
    }
    close(guard);
    if (fd < 0)
        SetLastError(static_cast<DWORD>(err));
    return fd;
}

}  // namespace

std::string MutexFileName(const std::string& name) {
    std::string encoded = Encode(name);
    if (encoded.size() > MaxEncodedName) {
        SetLastError(ENAMETOOLONG);
        return "";
    }
    std::string dir = EnvironmentPrefix() + "/mutex";
    mkdir(dir.c_str(), 0777);
    return dir + "/" + encoded;
}

HANDLE CreateMutex(const void* securityAttributes, BOOL initialOwner, const char* name) {
    if (securityAttributes || initialOwner) {
        SetLastError(EINVAL);
        return nullptr;
    }
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return RegisterHandle(std::make_shared<TMutexObject>(-1));
    }
    bool existed = false;
    int fd = Acquire(name, true, existed);
    if (fd < 0)
        return nullptr;
    HANDLE h = RegisterHandle(std::make_shared<TMutexObject>(fd));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenMutex(DWORD, BOOL, const char* name) {
    if (!name || !*name) {
        SetLastError(EINVAL);
        return nullptr;
    }
    bool existed = false;
    int fd = Acquire(name, false, existed);
    if (fd < 0)
        return nullptr;
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(std::make_shared<TMutexObject>(fd));
}

bool MutexExists(const std::string& name) {
    HANDLE h = OpenMutex(SYNCHRONIZE, FALSE, name.c_str());
    if (!h)
        return false;
    CloseHandle(h);
    return true;
}
