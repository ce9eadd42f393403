// Writes seed inputs of the network input target into the folder it is given: the peer's
// set-up and game streams (whole and cut), discovery datagrams, match-making replies.
#include "game/network/NetScrounger.h"
#include "game/network/NetworkMessage.h"
#include "game/network/NetworkPlayerRecord.h"
#include "game/network/testsupport/QueuedConnection.h"

#include "game/content/questions/Question.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The peer's stream: its messages in order, as the other machine's wrangler stamps them.
struct Stream {
    Bytes bytes;
    uint32_t sequence = 0;
    void add(uint32_t type, const std::function<bool(UUWriter&)>& fields = nullptr) {
        // Sequence numbers start at 0 and rise by one, and the sender is 1, the index for which
        // the fuzz target builds its assembler.
        const NetworkMessagePtr message = PeerMessage(type, sequence++, 1, fields);
        uint8_t header[NETWORK_HEADER_SIZE];
        NetworkWriteHeader(*message, header);
        // Header, then payload, without a gap: the same layout that the wrangler's send puts into
        // its queue.
        bytes.insert(bytes.end(), header, header + NETWORK_HEADER_SIZE);
        bytes.insert(bytes.end(), message->payload, message->payload + message->length);
    }
};

// Builds a question with the given number of answers, named "A0", "A1" and so on. The number must
// fit the answers array; the seeds use 2 to 4.
Question question(int16_t answers) {
    Question q;
    q.category = 1;
    q.questionNumber = 9;
    q.answerCount = answers;
    q.question = {"Which?", 5};
    q.explanation = QuestionText{"Because.", 6};
    for (int16_t i = 0; i < answers; ++i)
        q.answers[i] = QuestionText{"A" + std::to_string(i), 7};
    return q;
}

bool u16(UUWriter& writer, uint16_t value) {
    return UUWriteU16Array(writer, &value, 1);
}

Bytes setup() {
    Stream s;
    s.add(NETWORK_HELLO);
    s.add(NETWORK_PLAYER_RECORD, [](UUWriter& w) {
        return NetworkPlayerRecord{"Peer", 1, 1, 3u << 16}.write(w);
    });
    return s.bytes;
}

Bytes game() {
    Stream s;
    s.add(NETWORK_QUESTION, [](UUWriter& w) { return question(4).write(w); });
    s.add(NETWORK_TIME_LEFT, [](UUWriter& w) {
        const uint32_t left = 9000;
        return UUWriteU32Array(w, &left, 1);
    });
    s.add(NETWORK_ANSWERED_RIGHT, [](UUWriter& w) { return u16(w, 2); });
    s.add(NETWORK_CATEGORY, [](UUWriter& w) { return u16(w, 3); });
    // The leading 2 is the number of questions that follow and must be changed together with them.
    // Their answer counts differ, so the two records are not the same size.
    s.add(NETWORK_QUESTION_LIST,
          [](UUWriter& w) { return u16(w, 2) && question(2).write(w) && question(3).write(w); });
    s.add(NETWORK_ANSWERED_WRONG, [](UUWriter& w) { return u16(w, 0); });
    s.add(NETWORK_TIME_UP);
    s.add(NETWORK_NEW_QUESTION);
    s.add(NETWORK_PLAY_AGAIN);
    // The quit stays last, so the messages before it are handled while the session still runs.
    s.add(NETWORK_QUIT);
    return s.bytes;
}

// Selector, cut count, cuts (two bytes each), the stream.
Bytes cut(uint8_t selector, const std::vector<uint16_t>& cuts, const Bytes& stream) {
    // The target takes the count modulo 33, so more than 32 cuts would be read back wrongly. It
    // also adds 1 to a cut: 1, 15, 16, 3 give pieces of 2, 16, 17 and 4 bytes, and the rest comes
    // as one piece. Without cuts the whole stream is one piece.
    Bytes out{selector, static_cast<uint8_t>(cuts.size())};
    for (uint16_t c : cuts)
        out.insert(out.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

Bytes datagrams() {
    Bytes out{2};
    // In from, the low two bits pick the sender and the bit of value 4 picks port 9011 instead of
    // 9010, so 5 is the second sender on port 9011. size must not exceed NETWORK_DATAGRAM_SIZE,
    // since that many bytes are copied from the array.
    auto add = [&out](uint8_t step, uint8_t from, uint32_t kind, int32_t size) {
        uint8_t bytes[NETWORK_DATAGRAM_SIZE];
        NetworkDatagram{kind, 2, 3}.write(bytes);
        out.insert(out.end(), {step, from, static_cast<uint8_t>(size)});
        out.insert(out.end(), bytes, bytes + size);
    };
    add(2, 0, 0, 60); // the own query looped back
    add(3, 1, 0, 60); // another machine's query
    add(4, 5, 1, 60); // a reply from a copy on a crossed port
    add(9, 1, 0, 59); // a short query
    return out;
}

Bytes reply(const std::string& text) {
    // The selector 3 reaches the target's default branch, which takes the rest as the reply text.
    Bytes out{3};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = std::string(argv[1]) + "/";
    // The name becomes the file name. Selector 0 runs a stream in the set-up and 1 in the game, so
    // the first byte must suit the stream behind it.
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"setup", cut(0, {}, setup())},
        {"setup-cut", cut(0, {1, 15, 16, 3}, setup())},
        {"game", cut(1, {}, game())},
        {"game-cut", cut(1, {7, 16, 100, 1, 1, 40}, game())},
        {"datagrams", datagrams()},
        {"cookie", reply("HTTP/1.0 200 OK\r\n\r\n<INPUT TYPE=\"hidden\" NAME=\"Magic_Cookie\" "
                         "VALUE=\"AbCdEfGhIjKlM\">")},
        {"match", reply("HTTP/1.0 200 OK\r\n\r\nmatch=1&gameboss=0&grade=3&server=10.0.0.2\r\n")},
        {"waiting", reply("HTTP/1.0 200 OK\r\n\r\nmatch=0\r\n")},
    };
    bool ok = true;
    for (const auto& [name, bytes] : seeds) {
        // The folder must exist already, as opening a file does not create it. A failed file does
        // not stop the later ones, but ok stays false and the exit code is 1.
        std::ofstream file(folder + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ok = ok && file.good();
    }
    return ok ? 0 : 1;
}
