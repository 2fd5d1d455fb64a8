// The C side of a room: what the game (C++) calls. Each call returns at once; the
// signaling and the connection run on Go's own threads behind it.
package main

// #include <stdint.h>
// #include <stdlib.h>
// typedef void (*daxo_room_arrival)(void* context, const char* from, const void* bytes, int size);
// typedef void (*daxo_room_change)(void* context, int state, const char* text);
// static inline void daxo_room_arrived(daxo_room_arrival arrival, void* context, const char* from, const void* bytes,
//                                      int size) {
//   arrival(context, from, bytes, size);
// }
// static inline void daxo_room_changed(daxo_room_change change, void* context, int state, const char* text) {
//   change(context, state, text);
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

// daxo_room_open starts hosting (host != 0: the room is named `id`) or joining the
// room `target`. `ice` holds one server a line: "URL\tUSER\tPASSWORD". relay != 0
// allows relayed candidates only.
//
// The game sends by writing datagrams into `outbox` (a socket's descriptor, or on
// Windows a pipe's handle; the room reads it and owns it), as readOutbox describes,
// and closes its end before daxo_room_close. Each datagram that arrives is handed to
// `arrival`, and each change of state to `change`: 0 while the room is on its way, 1
// once it can carry datagrams (the host's room is open; the joiner's channel is), 2
// when it never will, with the reason. Both are called on a thread of the room's and
// never after daxo_room_close has returned, so the game never calls in here but to
// open and close. Returns a handle for daxo_room_close.
//
//export daxo_room_open
func daxo_room_open(host C.int, id *C.char, target *C.char, signal *C.char, ice *C.char, relay C.int,
	outbox C.uintptr_t, arrival C.daxo_room_arrival, change C.daxo_room_change, context unsafe.Pointer) C.int {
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
	report := func(ready bool, failure string) {
		state := C.int(0)
		if failure != "" {
			state = 2
		} else if ready {
			state = 1
		}
		text := C.CString(failure)
		defer C.free(unsafe.Pointer(text))
		C.daxo_room_changed(change, context, state, text)
	}
	r := newRoom(host != 0, C.GoString(id), C.GoString(target), C.GoString(signal), servers, relay != 0, deliver,
		report)
	go r.readOutbox(os.NewFile(uintptr(outbox), "the game's outbox"))
	roomsMu.Lock()
	h := nextID
	nextID++
	rooms[h] = r
	roomsMu.Unlock()
	r.start()
	return h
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

func main() {}
