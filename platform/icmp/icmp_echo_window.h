// Echoes to many addresses at once through the one socket of an echo
// handle: every address runs its waits from the start, up to a window of
// requests wait for their replies together, and each reply is matched to its request by the address it came from, the
// handle's identifier and the request's sequence number, as IcmpSendEcho
// matches its single one. Every address keeps the waits and timeouts of one
// echo at a time (a wait before each try, then the timeout for its reply),
// so an address counts as silent after the same time as before; only the
// addresses no longer wait for one another.
//
//   IcmpEchoWindow window(handle);
//   window.Run(addresses, {2, 100, 100, 300, data}, [&] { return stop.stop_requested(); },
//              [&](size_t index, bool replied) { ... });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/icmp/icmp_echo.h"

struct IcmpEchoTries {
  int tries = 1;
  int waitBeforeFirstMs = 0;  // once per address, before the wait of its first try
  int waitBeforeTryMs = 0;    // before every try
  int timeoutMs = 300;        // for the reply of each try
  std::vector<uint8_t> data;  // the request's data
};

class IcmpEchoWindow {
 public:
  // Requests waiting for their replies at once.
  static constexpr size_t kDefaultWindow = 256;
  // The longest the window sleeps without asking whether it must give up.
  static constexpr int kAbandonCheckMs = 10;

  explicit IcmpEchoWindow(IcmpHandle handle, size_t window = kDefaultWindow);

  using Abandon = std::function<bool()>;
  using Decided = std::function<void(size_t index, bool replied)>;

  // Echoes to every address (network byte order), the requests sent in the
  // addresses' order as their waits run out; decided(index, replied) comes on the calling thread once
  // for each address, when its reply came or its last try timed out. True
  // when every address was decided; false as soon as abandon() says so (it
  // is asked at least every kAbandonCheckMs) or the socket keeps failing.
  bool Run(const std::vector<IPAddr>& addresses, const IcmpEchoTries& tries, const Abandon& abandon,
           const Decided& decided);

 private:
  IcmpHandle handle_;
  size_t window_;
};

// The same over an ICMPv6 socket (echo request 128, reply 129), with the
// same matching of replies. The window keeps the sequence numbers of its
// socket: one window per socket.
class IcmpEcho6Window {
 public:
  explicit IcmpEcho6Window(Icmp6Socket* socket, size_t window = IcmpEchoWindow::kDefaultWindow);
  bool Run(const std::vector<Ipv6Address>& addresses, const IcmpEchoTries& tries,
           const IcmpEchoWindow::Abandon& abandon, const IcmpEchoWindow::Decided& decided);

 private:
  Icmp6Socket* socket_;
  uint16_t sequence_ = 0;
  size_t window_;
};
