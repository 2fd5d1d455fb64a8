// Package windows stands in for golang.org/x/sys/windows in the Windows build of the
// online rooms: Debian packages that module without its windows folder, and all the
// rooms' dependencies take from it (golang.org/x/net's socket options) are these
// Winsock constants. Values as MinGW-w64's winsock2.h and ws2ipdef.h define them.
package windows

const (
	AF_UNSPEC = 0
	AF_INET   = 2
	AF_INET6  = 23

	SOCK_RAW = 3

	IP_HDRINCL         = 2
	IP_TOS             = 3
	IP_TTL             = 4
	IP_MULTICAST_IF    = 9
	IP_MULTICAST_TTL   = 10
	IP_MULTICAST_LOOP  = 11
	IP_ADD_MEMBERSHIP  = 12
	IP_DROP_MEMBERSHIP = 13

	IPV6_UNICAST_HOPS   = 4
	IPV6_MULTICAST_IF   = 9
	IPV6_MULTICAST_HOPS = 10
	IPV6_MULTICAST_LOOP = 11
	IPV6_JOIN_GROUP     = 12
	IPV6_LEAVE_GROUP    = 13
)
