/*
 * Keeps one python child process alive across calls and has it run scripts one after another over
 * a socket pair. The first request forks the interpreter with the driver text as its program. Each
 * call then sends a whole request and blocks until the whole reply is in. A broken exchange tears
 * the child down, so the next call begins with a new one.
 */
#include "tests/support/EkPythonSession.h"

#include "tests/support/EkTestPaths.h"

#include <mutex>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The serving loop: each request is an argument count and the arguments,
// each as its byte length and bytes; each reply the exit status, the length
// of the output and the output. Requests come on standard input, replies go
// to descriptor 3, so what a script prints can never break the exchange.
const char kDriver[] = R"(
import io, os, runpy, sys, traceback
requests = os.fdopen(0, 'rb')
replies = os.fdopen(3, 'wb')
def text():
    size = int(requests.readline())
    return requests.read(size).decode()
while True:
    count = requests.readline()
    if not count:
        break
    argv = [text() for _ in range(int(count))]
    raw = io.BytesIO()
    out = io.TextIOWrapper(raw, encoding='utf-8', write_through=True)
    saved = sys.argv, list(sys.path), sys.stdout, sys.stderr
    sys.argv = argv
    sys.path.insert(0, os.path.dirname(os.path.abspath(argv[0])))
    sys.stdout = sys.stderr = out
    status = 0
    try:
        runpy.run_path(argv[0], run_name='__main__')
    except SystemExit as end:
        if isinstance(end.code, int):
            status = end.code
        elif end.code is not None:
            print(end.code, file=out)
            status = 1
    except BaseException:
        traceback.print_exc(file=out)
        status = 1
    finally:
        sys.argv, sys.path[:], sys.stdout, sys.stderr = saved
    out.flush()
    data = raw.getvalue()
    replies.write(b'%d %d\n' % (status, len(data)) + data)
    replies.flush()
)";

// Either both the child and the socket exist or neither does; m_pid tells run() whether to start
// one.
class PythonSession {
public:
    ~PythonSession() { stop(); }

    std::string run(const std::vector<std::string>& argv, int* status)
    {
        // Held for the whole exchange: replies carry no identifier, so only strict turns match
        // each one to its request.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pid <= 0 && !start()) {
            *status = -1;
            return "could not start " + EkTestPython();
        }
        // For {"a.py", "-v"} the request is "2\n4\na.py2\n-v"; counted bytes let an argument hold
        // newlines or be empty.
        std::string request = std::to_string(argv.size()) + "\n";
        for (const std::string& argument : argv)
            request += std::to_string(argument.size()) + "\n" + argument;
        std::string header, output;
        if (!sendAll(request) || !readLine(&header)) {
            // A failed exec also lands here, as end of file on the socket, because start() only
            // notices a failed fork.
            stop();
            *status = -1;
            return "the python session ended unexpectedly";
        }
        size_t size = 0;
        // After print("hello") the header is "0 6" and six bytes follow, the newline included.
        if (std::sscanf(header.c_str(), "%d %zu", status, &size) != 2 ||
            !readBytes(size, &output)) {
            stop();
            *status = -1;
            return "the python session answered: " + header;
        }
        return output;
    }

private:
    bool start()
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        // Built before the fork, since the child of a threaded process must not allocate memory
        // before exec.
        const std::string python = EkTestPython();
        m_pid = fork();
        if (m_pid == 0) {
            // dup2 clears close-on-exec on the copies the interpreter keeps.
            dup2(ends[1], 0);
            dup2(ends[1], 3);
            execl(python.c_str(), python.c_str(), "-c", kDriver, static_cast<char*>(nullptr));
            // Skips the exit handlers and buffered output inherited from the test program.
            _exit(127);
        }
        // While the parent held this end too, a dead child would never show as end of file and
        // fill() would block forever.
        close(ends[1]);
        if (m_pid < 0) {
            close(ends[0]);
            return false;
        }
        m_socket = ends[0];
        return true;
    }

    void stop()
    {
        if (m_socket >= 0)
            close(m_socket); // end of requests: the loop returns
        // Must follow the close: the child waits for requests until then, and this wait would
        // never end.
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        m_socket = -1;
        m_pid = -1;
        // Leftover bytes would otherwise be taken for the next child's first reply.
        m_pending.clear();
    }

    bool sendAll(const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            // No SIGPIPE when the interpreter has died: the caller reports it.
            const ssize_t n =
                send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            // A stream socket may accept only part of a long request, so the rest goes out in
            // further rounds.
            sent += size_t(n);
        }
        return true;
    }

    bool fill()
    {
        char buffer[65536];
        const ssize_t n = read(m_socket, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_pending.append(buffer, size_t(n));
        return true;
    }

    bool readLine(std::string* line)
    {
        size_t end;
        // One read may bring "0 6\nhello\n" whole; what follows the line stays in m_pending for
        // readBytes().
        while ((end = m_pending.find('\n')) == std::string::npos)
            if (!fill())
                return false;
        *line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return true;
    }

    bool readBytes(size_t size, std::string* bytes)
    {
        while (m_pending.size() < size)
            if (!fill())
                return false;
        *bytes = m_pending.substr(0, size);
        m_pending.erase(0, size);
        return true;
    }

    std::mutex m_mutex;
    pid_t m_pid = -1;
    int m_socket = -1;
    std::string m_pending;
};

} // namespace

std::string EkRunPythonScript(const std::string& script, const std::vector<std::string>& arguments,
                              int* status)
{
    // Lives until the program exits, when its destructor ends and reaps the interpreter.
    static PythonSession session;
    std::vector<std::string> argv{script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int ignored = 0;
    return session.run(argv, status ? status : &ignored);
}
