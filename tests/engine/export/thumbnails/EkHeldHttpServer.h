/*
 * Runs a small server on its own thread so that a test can stop a client in the middle of a
 * request. The thread reads a request, records its arrival and waits for the release before it
 * answers. Test and thread meet through two flags guarded by one mutex and one condition variable.
 * Neither flag is ever reset, so requests after the release are answered without waiting.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// Serves one file over HTTP on 127.0.0.1 with byte ranges, one request per
// connection, and holds the first request until the test releases it: the
// test learns that its client is inside the open of the file and can act
// while it waits there.
class EkHeldHttpServer {
public:
    explicit EkHeldHttpServer(std::string body) : m_body(std::move(body))
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 4);
        // The port was left at 0, so bind chose a free one; getsockname tells which, and url needs
        // it.
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known. The mutex, condition and
        // flags are declared after m_thread, but they are all constructed before this body runs.
        m_thread = std::thread([this] { serve(); });
    }
    ~EkHeldHttpServer()
    {
        // The order matters: a held request must be let go and a blocked accept woken by the
        // shutdown, or the join would wait forever.
        release();
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }

    std::string url(const std::string& name) const
    {
        // The name only shapes the address; the server sends the same body whatever path is asked
        // for.
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    // Blocks until the first request has arrived (and is held).
    void waitForFirstRequest()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_arrived; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    void serve()
    {
        for (;;) {
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // The request head may arrive in several pieces, so reading goes on until its blank
            // line.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_arrived = true;
                m_changed.notify_all();
                // Waiting gives up the mutex, which release needs to set the flag. The lock ends
                // with this block, so nothing is sent while it is held.
                m_changed.wait(lock, [this] { return m_released; });
            }
            respond(client, request);
            close(client);
        }
    }
    void respond(int client, const std::string& request)
    {
        size_t first = 0;
        // Both ends are inclusive. With 1000 bytes, "200-299" sends 100 bytes, while "200-" and
        // "200-5000" end at 999. For an empty body this wraps around, but the 416 branch returns
        // before it is used.
        size_t last = m_body.size() - 1;
        const size_t range = request.find("Range: bytes=");
        if (range != std::string::npos) {
            unsigned long long a = 0, b = 0;
            const int fields =
                std::sscanf(request.c_str() + range, "Range: bytes=%llu-%llu", &a, &b);
            first = size_t(a);
            if (fields == 2 && size_t(b) < last)
                last = size_t(b);
        }
        std::string header;
        if (first >= m_body.size()) {
            header = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a write to a client that has gone away into an error instead of a
            // SIGPIPE that would end the test process.
            send(client, header.data(), header.size(), MSG_NOSIGNAL);
            return;
        }
        header = "HTTP/1.1 206 Partial Content\r\nAccept-Ranges: bytes\r\nContent-Type: "
                 "application/octet-stream\r\nConnection: close\r\nContent-Range: bytes " +
                 std::to_string(first) + "-" + std::to_string(last) + "/" +
                 std::to_string(m_body.size()) +
                 "\r\nContent-Length: " + std::to_string(last - first + 1) + "\r\n\r\n";
        send(client, header.data(), header.size(), MSG_NOSIGNAL);
        send(client, m_body.data() + first, last - first + 1, MSG_NOSIGNAL);
    }

    std::string m_body;
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_released = false;
};
