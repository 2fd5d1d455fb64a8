// The C side of a room: what the game (C++) calls. Each call returns at once; the
// signaling and the connection run on Go's own threads behind it.
package main

// #include <stdint.h>
// #include <stdlib.h>
// typedef void (*daxo_room_arrival)(void* context, const char* from, const void* bytes, int size);
// static inline void daxo_room_arrived(daxo_room_arrival arrival, void* context, const char* from, const void* bytes,
//                                      int size) {
//   arrival(context, from, bytes, size);
// }
import "C"

import (
	"os"
	"runtime"
	"strings"
	"sync"
	"unsafe"
)

// The room's goroutines carry a few small datagrams a pass. With one processor the
// runtime does not wake an idle thread for each of them, which, measured, costs the
// game a third of the link's CPU; GOMAXPROCS in the environment still decides.
func init() {
	if os.Getenv("GOMAXPROCS") == "" {
		runtime.GOMAXPROCS(1)
	}
}

var (
	roomsMu sync.Mutex
	rooms         = map[C.int]*room{}
	nextID  C.int = 1
)

func find(h C.int) *room {
	roomsMu.Lock()
	defer roomsMu.Unlock()
	return rooms[h]
}

// daxo_room_open starts hosting (host != 0: the room is named `id`) or joining the
// room `target`. `ice` holds one server a line: "URL\tUSER\tPASSWORD". relay != 0
// allows relayed candidates only. Each datagram that arrives is handed to `arrival`,
// on a thread of the room's, never after daxo_room_close has returned: the game
// takes it from there without calling in here for it. Returns a handle for the calls
// below.
//
//export daxo_room_open
func daxo_room_open(host C.int, id *C.char, target *C.char, signal *C.char, ice *C.char, relay C.int,
	arrival C.daxo_room_arrival, context unsafe.Pointer) C.int {
	var servers []iceServer
	for _, line := range strings.Split(C.GoString(ice), "\n") {
		if line == "" {
			continue
		}
		parts := strings.SplitN(line, "\t", 3)
		for len(parts) < 3 {
			parts = append(parts, "")
		}
		servers = append(servers, iceServer{url: parts[0], user: parts[1], password: parts[2]})
	}
	deliver := func(from string, bytes []byte) {
		name := C.CString(from)
		defer C.free(unsafe.Pointer(name))
		var data unsafe.Pointer
		if len(bytes) > 0 {
			data = unsafe.Pointer(&bytes[0])
		}
		C.daxo_room_arrived(arrival, context, name, data, C.int(len(bytes)))
	}
	r := newRoom(host != 0, C.GoString(id), C.GoString(target), C.GoString(signal), servers, relay != 0, deliver)
	roomsMu.Lock()
	h := nextID
	nextID++
	rooms[h] = r
	roomsMu.Unlock()
	r.start()
	return h
}

// daxo_room_state: 0 while the room is on its way, 1 once it can carry datagrams (the
// host's room is open; the joiner's channel is), 2 when it never will; then `text`
// says why, cut to `size` bytes with a terminating zero.
//
//export daxo_room_state
func daxo_room_state(h C.int, text *C.char, size C.int) C.int {
	r := find(h)
	if r == nil {
		return 2
	}
	ready, failure := r.state()
	if failure != "" {
		copyText(text, size, failure)
		return 2
	}
	if ready {
		return 1
	}
	return 0
}

// daxo_room_send sends n bytes to the player `to` over the game's channel: 1 when
// it went, 0 when there is no open channel to them.
//
//export daxo_room_send
func daxo_room_send(h C.int, to *C.char, data unsafe.Pointer, n C.int) C.int {
	r := find(h)
	if r == nil || n < 0 {
		return 0
	}
	if r.send(C.GoString(to), C.GoBytes(data, n)) {
		return 1
	}
	return 0
}

// daxo_room_close says goodbye to the server and closes every connection.
//
//export daxo_room_close
func daxo_room_close(h C.int) {
	roomsMu.Lock()
	r := rooms[h]
	delete(rooms, h)
	roomsMu.Unlock()
	if r != nil {
		r.close()
	}
}

func copyText(to *C.char, size C.int, text string) {
	if to == nil || size <= 0 {
		return
	}
	out := unsafe.Slice((*byte)(unsafe.Pointer(to)), int(size))
	n := copy(out[:len(out)-1], text)
	out[n] = 0
}

func main() {}
