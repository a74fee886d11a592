// Address texts parsed into records and written back, and the address a server reports.
#include <cstring>

#include "loopback.h"
#include "net/address/net_address.h"

namespace {

using namespace Kestrova;

std::vector<int> bytesOf(const NetTCP::NetIPAddress& record) {
    return std::vector<int>(record.bytes, record.bytes + 16);
}

// Dotted rows fill the first four bytes. In the IPv6 rows a double colon stands for at least one
// missing group: 1:2:3:4:5:6::7 has seven groups and gets one zero group, while 1:2:3:4:5:6:7::8
// already has eight and is refused. A dotted tail counts as two groups, so six groups may come
// before it but not seven.
TEST(NetAddress, TextsParseAsIPv4OrIPv6OrNotAtAll) {
    const struct {
        const char* text;
        int type;  // 0: neither parser takes it
        std::vector<int> bytes;
    } rows[] = {
        {"192.168.1.20", 4, {192, 168, 1, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0.0.0.0", 4, std::vector<int>(16, 0)},
        {"192.168.1.256", 0, {}},
        {"1.2.3", 0, {}},
        {"1.2.3.4x", 0, {}},
        {"1.2.3.4.5", 0, {}},
        {"1..2.3", 0, {}},
        {"", 0, {}},
        {"::", 6, std::vector<int>(16, 0)},
        {"::1", 6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"::ffff:10.1.2.3", 6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 1, 2, 3}},
        {"fe80::1", 6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1:2:3:4:5:6::7", 6, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0, 7}},
        {"2001:DB8:0:0:0:0:0:aBc", 6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0a, 0xbc}},
        {"1:2:3:4:5:6:1.2.3.4", 6, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}},
        {"1::2::3", 0, {}},
        {"12345::1", 0, {}},
        {"1:2:3:4:5:6:7", 0, {}},
        {"1:2:3:4:5:6:7:8:9", 0, {}},
        {"1:2:3:4:5:6:7::8", 0, {}},
        {":::", 0, {}},
        {"1:::2", 0, {}},
        {"g::1", 0, {}},
        {"::1.2.3.4:5", 0, {}},
        {"1:2:3:4:5:6:7:1.2.3.4", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        NetTCP::NetIPAddress record;
        // The junk fill shows that the parsers write type and bytes themselves, also on refusal; a
        // zeroed record would hide one that leaves them alone.
        std::memset(&record, 0x55, sizeof record);
        // IPv6 is tried only after the IPv4 parser has refused, on the same record.
        const bool parsed = parseIPv4Text(row.text, record) || parseIPv6Text(row.text, record);
        EXPECT_EQ(parsed, row.type != 0);
        EXPECT_EQ(record.type, row.type);
        if (!parsed) {
            EXPECT_EQ(bytesOf(record), std::vector<int>(16, 0));
            continue;
        }
        EXPECT_EQ(bytesOf(record), row.bytes);
        EXPECT_STREQ(record.text, row.text);
        // The text comes back as it was typed, not normalised: 2001:DB8:0:0:0:0:0:aBc keeps its
        // capitals and its zero groups.
        EXPECT_EQ(netIPToText(record), row.text);
    }
}

TEST(NetAddress, RecordsAreWrittenBackAsText) {
    NetTCP::NetIPAddress record{};
    EXPECT_EQ(netIPToText(record), "N/A");
    record.type = 4;
    record.bytes[0] = 10;
    record.bytes[3] = 255;
    // With no text in the record, IPv4 is built from the bytes; IPv6 below is not, and gives N/A.
    EXPECT_EQ(netIPToText(record), "10.0.0.255");
    record.type = 6;
    EXPECT_EQ(netIPToText(record), "N/A");
    // No terminator is left in the field, so the writer has to stop at its 64 bytes.
    std::memset(record.text, 'a', sizeof record.text);
    EXPECT_EQ(netIPToText(record).size(), 64u);
    EXPECT_EQ(firstIPv6Group("FE80::1"), 0xfe80);
    EXPECT_EQ(firstIPv6Group("fdff"), 0xfdff);
    EXPECT_EQ(firstIPv6Group("::1"), 0);
    // A group has at most four hex digits; five give 0, the same answer as an empty first group.
    EXPECT_EQ(firstIPv6Group("12345:1"), 0);
}

TEST(NetAddress, ResolvedAddressesDropTheirZone) {
    for (const char* text : {"127.0.0.1", "::1"}) {
        NetSocket::Address* address = NetSocket::resolveHostname(text);
        ASSERT_EQ(NetSocket::waitUntilResolved(address, 1000), 1);
        NetTCP::NetIPAddress record{};
        EXPECT_TRUE(addressToNetIP(address, record));
        EXPECT_STREQ(record.text, text);
        NetSocket::unrefAddress(address);
    }
    NetTCP::NetIPAddress record{};
    EXPECT_FALSE(addressToNetIP(nullptr, record));
    // A link-local address with its zone, as the system writes it.
    NetSocket::Address* zoned = NetSocket::resolveHostname("fe80::1%1");
    // Depends on the machine accepting zone 1; where the lookup fails, these checks are skipped.
    if (NetSocket::waitUntilResolved(zoned, 1000) == 1) {
        // Proves that the zone is still in the system's text, so its absence below is the work of
        // addressToNetIP.
        EXPECT_NE(std::strchr(NetSocket::addressString(zoned), '%'), nullptr);
        ASSERT_TRUE(addressToNetIP(zoned, record));
        EXPECT_STREQ(record.text, "fe80::1");
        EXPECT_EQ(record.bytes[0], 0xfe);
        EXPECT_EQ(record.bytes[15], 1);
    }
    NetSocket::unrefAddress(zoned);
}

TEST(NetAddress, TheServerReportsTheFirstAddressOfARealNetwork) {
    const struct {
        std::vector<const char*> machine;
        const char* reported;
    } rows[] = {
        {{"127.0.0.1", "172.18.0.1", "192.168.1.20"}, "192.168.1.20"},
        {{"127.0.0.1", "172.18.0.1"}, "172.18.0.1"},
        {{"127.0.0.1"}, "N/A"},
        {{"169.254.3.4", "::1", "fe80::1", "fd00::5", "10.0.75.2"}, "fd00::5"},
        {{"10.0.75.2", "2001:db8::7"}, "2001:db8::7"},
        {{"192.168.56.1", "192.168.99.1", "172.20.0.1"}, "172.20.0.1"},
        {{"febf::1", "fc00::1"}, "fc00::1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reported);
        std::vector<NetTCP::NetIPAddress> records(row.machine.size());
        for (size_t i = 0; i < row.machine.size(); ++i)
            ASSERT_TRUE(parseIPv4Text(row.machine[i], records[i]) || parseIPv6Text(row.machine[i], records[i]));
        EXPECT_EQ(netIPToText(pickFromAddresses(records.data(), int(records.size()))), row.reported);
    }
    // Whatever this machine has, loopback is never the answer.
    const NetTCP::NetIPAddress own = pickLocalAddress();
    EXPECT_NE(netIPToText(own), "127.0.0.1");
}

}  // namespace
