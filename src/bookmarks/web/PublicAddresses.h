#pragma once

class QHostAddress;

namespace PublicAddresses {

// Whether a page may be asked from `address`: false for loopback, private, shared,
// link-local, multicast, broadcast, reserved and unspecified addresses (also as IPv4 mapped
// into IPv6). The page fetcher's default policy. In libquendo_web.
bool isPublic(const QHostAddress &address);

}
