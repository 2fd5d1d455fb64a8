// A room on a PeerJS signaling server, and the WebRTC connections made through it:
// the host's room is its id on the server; a joiner offers a connection to that id.
// Each connection carries PeerJS's own data channel (the other side's PeerJS expects
// it) and, beside it, the game's: negotiated as number 101, unordered, never resent.
package main

import (
	"bufio"
	"crypto/rand"
	"encoding/binary"
	"encoding/hex"
	"encoding/json"
	"fmt"
	"io"
	"net/url"
	"os"
	"strings"
	"sync"
	"time"

	"github.com/gorilla/websocket"
	"github.com/pion/logging"
	"github.com/pion/webrtc/v3"
)

const (
	gameChannelID    = 101
	serverWait       = 10 * time.Second
	channelWait      = 30 * time.Second
	heartbeatEvery   = 5 * time.Second
	reconnectAfter   = time.Second
	peerjsAPIVersion = "1.5.5"
)

type iceServer struct{ url, user, password string }

// One WebRTC connection to one other player, by PeerJS's connection id.
type connection struct {
	pc        *webrtc.PeerConnection
	peer      string
	remoteSet bool
	pending   []webrtc.ICECandidateInit
	mid       string // this side's data section, which its candidates name
	line      uint16
}

type room struct {
	host              bool
	id, token, target string
	signal            *url.URL
	api               *webrtc.API
	config            webrtc.Configuration

	mu       sync.Mutex
	ws       *websocket.Conn
	conns    map[string]*connection         // by connection id
	channels map[string]*webrtc.DataChannel // the game's, open, by the other player's id
	// Hand each arrival, and each change of ready or failure, to the game as it comes.
	// Called with mu held, so that nothing reaches the game once close has returned.
	deliver func(from string, bytes []byte)
	report  func(ready bool, failure string)
	opened  bool // the server has given this side its id once
	ready   bool
	failure string
	closed  bool
	writeMu sync.Mutex
	// Closed once the game's outbox is read to its end.
	outboxRead chan struct{}
}

// DAXO_ROOM_LOG=1 tells on standard error what the room does, for a bug report.
var verbose = os.Getenv("DAXO_ROOM_LOG") != ""

func logf(format string, args ...interface{}) {
	if verbose {
		fmt.Fprintf(os.Stderr, "daxo: room: "+format+"\n", args...)
	}
}

func randomText(bytes int) string {
	b := make([]byte, bytes)
	_, _ = rand.Read(b)
	return hex.EncodeToString(b)
}

func newRoom(host bool, id, target, signal string, servers []iceServer, relay bool,
	deliver func(from string, bytes []byte), report func(ready bool, failure string)) *room {
	r := &room{host: host, id: id, target: target, token: randomText(8), deliver: deliver, report: report,
		conns: map[string]*connection{}, channels: map[string]*webrtc.DataChannel{},
		outboxRead: make(chan struct{})}
	if r.id == "" {
		r.id = randomText(12)
	}
	u, err := url.Parse(signal)
	if err != nil || (u.Scheme != "http" && u.Scheme != "https") || u.Host == "" {
		r.fail("the signaling server must be an address such as https://example.org/ or http://127.0.0.1:9000/daxo")
	} else {
		r.signal = u
	}
	for _, s := range servers {
		server := webrtc.ICEServer{URLs: []string{s.url}}
		if s.user != "" || s.password != "" {
			server.Username = s.user
			server.Credential = s.password
			server.CredentialType = webrtc.ICECredentialTypePassword
		}
		r.config.ICEServers = append(r.config.ICEServers, server)
	}
	if relay {
		r.config.ICETransportPolicy = webrtc.ICETransportPolicyRelay
	}
	settings := webrtc.SettingEngine{}
	quiet := logging.NewDefaultLoggerFactory()
	quiet.DefaultLogLevel = logging.LogLevelDisabled
	settings.LoggerFactory = quiet
	r.api = webrtc.NewAPI(webrtc.WithSettingEngine(settings))
	return r
}

func (r *room) serverName() string {
	if r.signal == nil {
		return "the signaling server"
	}
	return "the signaling server at " + r.signal.Host
}

func (r *room) fail(text string) {
	r.mu.Lock()
	defer r.mu.Unlock()
	if r.failure == "" {
		r.failure = text
		r.changed()
	}
}

// The caller holds mu.
func (r *room) becomeReady() {
	if !r.ready {
		r.ready = true
		r.changed()
	}
}

// The caller holds mu.
func (r *room) changed() {
	if !r.closed {
		r.report(r.ready, r.failure)
	}
}

func (r *room) start() {
	if r.signal == nil {
		return
	}
	go r.signaling()
	r.failAfter(serverWait, func() bool { return r.opened }, "cannot reach "+r.serverName()+" (no answer in 10 seconds)")
}

// Fails with `text` once `wait` has passed, unless `reached` (asked with mu held) says
// the room got that far by then.
func (r *room) failAfter(wait time.Duration, reached func() bool, text string) {
	time.AfterFunc(wait, func() {
		r.mu.Lock()
		done := reached()
		r.mu.Unlock()
		if !done {
			r.fail(text)
		}
	})
}

// The server's WebSocket address for this side's id, as PeerJS's client forms it.
func (r *room) socketURL() string {
	u := *r.signal
	if u.Scheme == "https" {
		u.Scheme = "wss"
	} else {
		u.Scheme = "ws"
	}
	if !strings.HasSuffix(u.Path, "/") {
		u.Path += "/"
	}
	u.Path += "peerjs"
	q := url.Values{}
	q.Set("key", "peerjs")
	q.Set("id", r.id)
	q.Set("token", r.token)
	q.Set("version", peerjsAPIVersion)
	u.RawQuery = q.Encode()
	return u.String()
}

// Keeps a connection to the server while the room lives: the server is needed only
// to meet, so a match under way goes on when it is lost, and it is tried again.
func (r *room) signaling() {
	for {
		r.mu.Lock()
		done := r.closed || r.failure != ""
		r.mu.Unlock()
		if done {
			return
		}
		dialer := websocket.Dialer{HandshakeTimeout: serverWait, Proxy: nil}
		ws, _, err := dialer.Dial(r.socketURL(), nil)
		logf("signaling: dial %s: %v", r.signal.Host, err)
		if err == nil {
			r.mu.Lock()
			r.ws = ws
			closed := r.closed
			r.mu.Unlock()
			if closed {
				ws.Close()
				return
			}
			stop := make(chan struct{})
			go r.heartbeat(ws, stop)
			r.read(ws)
			close(stop)
			r.mu.Lock()
			r.ws = nil
			r.mu.Unlock()
			ws.Close()
		}
		time.Sleep(reconnectAfter)
	}
}

func (r *room) heartbeat(ws *websocket.Conn, stop chan struct{}) {
	tick := time.NewTicker(heartbeatEvery)
	defer tick.Stop()
	for {
		select {
		case <-stop:
			return
		case <-tick.C:
			r.write(ws, map[string]string{"type": "HEARTBEAT"})
		}
	}
}

func (r *room) write(ws *websocket.Conn, message interface{}) {
	r.writeMu.Lock()
	defer r.writeMu.Unlock()
	_ = ws.SetWriteDeadline(time.Now().Add(5 * time.Second))
	_ = ws.WriteJSON(message)
}

// To the other player, through the server.
func (r *room) tell(kind, to string, payload interface{}) {
	r.mu.Lock()
	ws := r.ws
	r.mu.Unlock()
	if ws != nil {
		r.write(ws, map[string]interface{}{"type": kind, "dst": to, "payload": payload})
	}
}

type serverMessage struct {
	Type    string          `json:"type"`
	Src     string          `json:"src"`
	Payload json.RawMessage `json:"payload"`
}

type description struct {
	Type string `json:"type"`
	SDP  string `json:"sdp"`
}

type offer struct {
	SDP           description `json:"sdp"`
	Type          string      `json:"type"`
	ConnectionID  string      `json:"connectionId"`
	Label         string      `json:"label,omitempty"`
	Reliable      bool        `json:"reliable"`
	Serialization string      `json:"serialization,omitempty"`
}

type candidateInit struct {
	Candidate     string  `json:"candidate"`
	SDPMid        *string `json:"sdpMid"`
	SDPMLineIndex *uint16 `json:"sdpMLineIndex"`
}

type candidate struct {
	Candidate    candidateInit `json:"candidate"`
	Type         string        `json:"type"`
	ConnectionID string        `json:"connectionId"`
}

func (r *room) read(ws *websocket.Conn) {
	for {
		var m serverMessage
		if err := ws.ReadJSON(&m); err != nil {
			logf("signaling: %v", err)
			return
		}
		logf("signaling: %s from %q", m.Type, m.Src)
		switch m.Type {
		case "OPEN":
			r.onOpen()
		case "ID-TAKEN":
			r.fail("the room name " + r.id + " is taken on " + r.serverName() + "; start again for another")
			return
		case "INVALID-KEY", "ERROR":
			r.fail(r.serverName() + " refused this program: " + errorText(m.Payload))
			return
		case "EXPIRE":
			if !r.host {
				r.fail("the room " + r.target + " does not exist on " + r.serverName())
			}
		case "OFFER":
			var o offer
			if json.Unmarshal(m.Payload, &o) == nil && r.host && o.Type == "data" {
				r.answer(m.Src, o)
			}
		case "ANSWER":
			var a offer
			if json.Unmarshal(m.Payload, &a) == nil {
				r.onAnswer(a)
			}
		case "CANDIDATE":
			var c candidate
			if json.Unmarshal(m.Payload, &c) == nil {
				r.onCandidate(c)
			}
		}
	}
}

func errorText(payload json.RawMessage) string {
	var p struct {
		Msg string `json:"msg"`
	}
	if json.Unmarshal(payload, &p) == nil && p.Msg != "" {
		return p.Msg
	}
	return "no reason given"
}

func (r *room) onOpen() {
	r.mu.Lock()
	first := !r.opened
	r.opened = true
	if r.host {
		r.becomeReady()
	}
	r.mu.Unlock()
	if first && !r.host {
		go func() {
			if err := r.offer(); err != nil {
				r.fail("cannot start a connection: " + err.Error())
			}
		}()
		r.failAfter(channelWait, func() bool { return r.ready }, "could not connect to the other player: their "+
			"network or this one lets no direct connection through (a TURN relay helps: --turn)")
	}
}

func (r *room) newConnection(peer, id string) (*connection, error) {
	pc, err := r.api.NewPeerConnection(r.config)
	if err != nil {
		return nil, err
	}
	c := &connection{pc: pc, peer: peer}
	r.mu.Lock()
	r.conns[id] = c
	r.mu.Unlock()
	pc.OnICECandidate(func(ice *webrtc.ICECandidate) {
		if ice == nil {
			return
		}
		init := ice.ToJSON()
		r.mu.Lock()
		mid, line := c.mid, c.line
		r.mu.Unlock()
		r.tell("CANDIDATE", peer, candidate{Candidate: candidateInit{Candidate: init.Candidate, SDPMid: &mid,
			SDPMLineIndex: &line}, Type: "data", ConnectionID: id})
	})
	pc.OnConnectionStateChange(func(s webrtc.PeerConnectionState) {
		logf("connection %s to %s: %s", id, peer, s)
		if s == webrtc.PeerConnectionStateFailed || s == webrtc.PeerConnectionStateClosed {
			r.mu.Lock()
			delete(r.conns, id)
			r.mu.Unlock()
			pc.Close()
		}
	})
	ordered, retransmits, negotiated, number := false, uint16(0), true, uint16(gameChannelID)
	game, err := pc.CreateDataChannel("daxo", &webrtc.DataChannelInit{Ordered: &ordered,
		MaxRetransmits: &retransmits, Negotiated: &negotiated, ID: &number})
	if err != nil {
		pc.Close()
		return nil, err
	}
	game.OnOpen(func() {
		route := "unknown"
		if sctp := pc.SCTP(); sctp != nil {
			if pair, err := sctp.Transport().ICETransport().GetSelectedCandidatePair(); err == nil && pair != nil {
				route = pair.Local.Typ.String() + " " + pair.Local.Address + " to " + pair.Remote.Typ.String() + " " +
					pair.Remote.Address
			}
		}
		logf("the game's channel to %s is open, from %s", peer, route)
		r.mu.Lock()
		r.channels[peer] = game
		r.becomeReady()
		r.mu.Unlock()
	})
	game.OnClose(func() {
		r.mu.Lock()
		if r.channels[peer] == game {
			delete(r.channels, peer)
		}
		r.mu.Unlock()
	})
	game.OnMessage(func(m webrtc.DataChannelMessage) {
		if m.IsString {
			return
		}
		r.mu.Lock()
		defer r.mu.Unlock()
		if !r.closed {
			r.deliver(peer, m.Data)
		}
	})
	return c, nil
}

// Keeps the mid and index of this side's data section, from its description, before
// it is set and candidates begin: each stack names its sections its own way, and the
// other side looks a candidate's section up by them. (The connection's own
// description cannot be asked for from inside its candidate callback.)
func (r *room) setLocal(c *connection, d webrtc.SessionDescription) error {
	mid, line := dataSection(d.SDP)
	r.mu.Lock()
	c.mid, c.line = mid, line
	r.mu.Unlock()
	return c.pc.SetLocalDescription(d)
}

func dataSection(sdp string) (string, uint16) {
	index := -1
	for _, line := range strings.Split(sdp, "\n") {
		line = strings.TrimRight(line, "\r")
		if strings.HasPrefix(line, "m=") {
			index++
		}
		if index >= 0 && strings.HasPrefix(line, "a=mid:") {
			return strings.TrimPrefix(line, "a=mid:"), uint16(index)
		}
	}
	return "0", 0
}

// Joining: an offer to the room's id, with PeerJS's channel and the game's.
func (r *room) offer() error {
	id := "dc_" + randomText(6)
	c, err := r.newConnection(r.target, id)
	if err != nil {
		return err
	}
	ordered := false
	if _, err := c.pc.CreateDataChannel(id, &webrtc.DataChannelInit{Ordered: &ordered}); err != nil {
		return err
	}
	o, err := c.pc.CreateOffer(nil)
	if err == nil {
		err = r.setLocal(c, o)
	}
	if err != nil {
		return err
	}
	r.tell("OFFER", r.target, offer{SDP: description{Type: "offer", SDP: o.SDP}, Type: "data", ConnectionID: id,
		Label: id, Reliable: false, Serialization: "binary"})
	return nil
}

// Hosting: every offer gets an answer; the game turns away all but the first player.
func (r *room) answer(from string, o offer) {
	c, err := r.newConnection(from, o.ConnectionID)
	if err != nil {
		return
	}
	err = c.pc.SetRemoteDescription(webrtc.SessionDescription{Type: webrtc.SDPTypeOffer, SDP: o.SDP.SDP})
	var a webrtc.SessionDescription
	if err == nil {
		a, err = c.pc.CreateAnswer(nil)
	}
	if err == nil {
		err = r.setLocal(c, a)
	}
	if err != nil {
		logf("cannot answer %s: %v", from, err)
		c.pc.Close()
		return
	}
	r.remoteSet(c)
	r.tell("ANSWER", from, offer{SDP: description{Type: "answer", SDP: a.SDP}, Type: "data",
		ConnectionID: o.ConnectionID})
}

func (r *room) onAnswer(a offer) {
	r.mu.Lock()
	c := r.conns[a.ConnectionID]
	r.mu.Unlock()
	if c == nil || a.SDP.Type != "answer" {
		return
	}
	if c.pc.SetRemoteDescription(webrtc.SessionDescription{Type: webrtc.SDPTypeAnswer, SDP: a.SDP.SDP}) == nil {
		r.remoteSet(c)
	}
}

// Candidates that came before the other side's description are added after it.
func (r *room) remoteSet(c *connection) {
	r.mu.Lock()
	c.remoteSet = true
	pending := c.pending
	c.pending = nil
	r.mu.Unlock()
	for _, p := range pending {
		_ = c.pc.AddICECandidate(p)
	}
}

func (r *room) onCandidate(m candidate) {
	init := webrtc.ICECandidateInit{Candidate: m.Candidate.Candidate, SDPMid: m.Candidate.SDPMid,
		SDPMLineIndex: m.Candidate.SDPMLineIndex}
	r.mu.Lock()
	c := r.conns[m.ConnectionID]
	if c != nil && !c.remoteSet {
		c.pending = append(c.pending, init)
		c = nil
	}
	r.mu.Unlock()
	if c != nil {
		_ = c.pc.AddICECandidate(init)
	}
}

// Sends what the game writes into its outbox until the game closes it. Each datagram
// comes as: the length of the rest (two bytes, little-endian), the length of the
// player's id (one byte), the id, the datagram. A socket that the runtime's poller
// watches (on Windows, a pipe) costs the game one write a datagram; a call into the
// runtime from the game's thread cost it a thread switch and a handful of system calls.
func (r *room) readOutbox(f *os.File) {
	defer close(r.outboxRead)
	defer f.Close()
	in := bufio.NewReaderSize(f, 1<<16)
	var head [2]byte
	body := make([]byte, 1<<16)
	for {
		if _, err := io.ReadFull(in, head[:]); err != nil {
			return
		}
		n := int(binary.LittleEndian.Uint16(head[:]))
		if _, err := io.ReadFull(in, body[:n]); err != nil {
			return
		}
		if n == 0 || 1+int(body[0]) > n {
			continue
		}
		to := 1 + int(body[0])
		r.send(string(body[1:to]), body[to:n])
	}
}

func (r *room) send(to string, bytes []byte) bool {
	r.mu.Lock()
	channel := r.channels[to]
	r.mu.Unlock()
	return channel != nil && channel.Send(bytes) == nil
}

func (r *room) close() {
	// The last datagrams (a goodbye) leave before their connection closes under them:
	// the game has closed its outbox, and what it wrote last is read first.
	select {
	case <-r.outboxRead:
	case <-time.After(250 * time.Millisecond):
	}
	r.mu.Lock()
	var open []*webrtc.DataChannel
	for _, channel := range r.channels {
		open = append(open, channel)
	}
	r.mu.Unlock()
	for deadline := time.Now().Add(250 * time.Millisecond); time.Now().Before(deadline); {
		waiting := uint64(0)
		for _, channel := range open {
			waiting += channel.BufferedAmount()
		}
		if waiting == 0 {
			break
		}
		time.Sleep(5 * time.Millisecond)
	}
	r.mu.Lock()
	r.closed = true
	ws := r.ws
	conns := r.conns
	r.conns = map[string]*connection{}
	r.mu.Unlock()
	for _, c := range conns {
		_ = c.pc.Close()
	}
	if ws != nil {
		ws.Close()
	}
}
