/*
 * Tests the serial link class TRsdHan and the helpers around it: mapping port names to device
 * paths, the baud-rate table, listing ports from a sysfs folder, and opening pseudo-terminals with
 * their status codes, events and exclusive hold. The RsdLink fixture runs framed exchanges against
 * a simulated controller on a pseudo-terminal, with the link's waits driven by TSimPump's fake
 * clock, so time-outs can be measured in fake milliseconds. The last test swaps the device open
 * call for RefusingOpen, which fails with whatever errno GRefusal holds, to check the Polish
 * reason each failure gets. The debug sink and the open call are process-wide, so each test puts
 * them back when it is done.
 */
#include "app/link/RsdUnit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/link/Mbusfun.h"
#include "platform/Codepage.h"
#include "platform/SysUtil.h"
#include "tests/app/LinkTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// One mapping case; an empty path means the name names no port.
struct TPathCase {
  const char* port;
  const char* path;
};

TEST(RsdUnit, PortNamesToDevicePaths)
{
  // COMn and a bare n map case-insensitively to /dev/ttyS(n-1), so COM10 gives /dev/ttyS9; 0 has
  // no port and gives an empty path; full paths and unrecognised names like COMX pass through
  // unchanged.
  const TPathCase cases[] = {
      {"1", "/dev/ttyS0"},
      {"COM1", "/dev/ttyS0"},
      {"com3", "/dev/ttyS2"},
      {"COM10", "/dev/ttyS9"},
      {"0", ""},
      {"COM0", ""},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/ttyACM1", "/dev/ttyACM1"},
      {"COMX", "COMX"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SerialDevicePath(c.port), c.path) << c.port;
}

TEST(RsdUnit, SpeedTable)
{
  // Table indices run 0 to 12; only some are checked, with 6 giving 9600 and 12 giving 115200.
  const std::pair<int, uint32_t> cases[] = {{0, 110},    {6, 9600},   {7, 14400},
                                            {10, 56000}, {11, 57600}, {12, 115200}};
  for (const auto& [index, baud] : cases) {
    uint32_t got = 0;
    ASSERT_TRUE(BaudRateValue(index, got));
    EXPECT_EQ(got, baud);
  }
  uint32_t got = 0;
  // Indices outside 0..12, on either side, are refused.
  EXPECT_FALSE(BaudRateValue(-1, got));
  EXPECT_FALSE(BaudRateValue(13, got));
}

// A fake sysfs tty folder built by the test.
class TFakeSysfs {
public:
  // A folder with a device subfolder stands for a tty backed by hardware; type, when given, is
  // written with a trailing newline, as sysfs files end.
  void Add(const std::string& name, bool device, const char* type = nullptr)
  {
    FRoot.Folder(name);
    if (device)
      FRoot.Folder(name + "/device");
    if (type)
      FRoot.Write(name + "/type", std::string(type) + "\n");
  }
  std::string Dir() const { return FRoot.Path(); }

private:
  TTempDir FRoot;
};

TEST(RsdUnit, PortListFromSysfs)
{
  // Of these, only ttyS0 and ttyUSB0 should be listed: ttyS1 has type 0, and tty0 and ptmx have no
  // device folder.
  TFakeSysfs sys;
  sys.Add("ttyUSB0", true);
  sys.Add("ttyS1", true, "0");  // a UART slot with nothing behind it
  sys.Add("ttyS0", true, "4");
  sys.Add("tty0", false);
  sys.Add("ptmx", false);
  // The stale entry checks that the list is replaced, not appended to.
  std::vector<std::string> names{"stale"};
  ASSERT_TRUE(GetSerialPortNames(names, sys.Dir()));
  // The names come back sorted with /dev/ prefixed; ttyS0 comes before ttyUSB0 because 'S' sorts
  // before 'U'.
  EXPECT_EQ(names, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));

  TRsdHan link;
  // CommList reads from the folder set here, so it must match the free function's result.
  link.SetSysfsClassDir(sys.Dir());
  EXPECT_EQ(link.CommList(), names);

  // A missing folder is a failure and leaves the list empty, not stale.
  EXPECT_FALSE(GetSerialPortNames(names, sys.Dir() + "/missing"));
  EXPECT_TRUE(names.empty());
}

// A pseudo-terminal whose slave the link opens; the master is not served.
struct TPty {
  // The master is kept open, so the slave stays a working terminal, but nobody reads from it.
  TFdHandle Master;
  std::string Slave;
  TPty()
  {
    int err = 0;
    EXPECT_TRUE(OpenPtyPair(Master, Slave, err)) << err;
  }
};

TEST(RsdUnit, OpenReportsStatusAndEvents)
{
  std::vector<std::string> debug;
  // The sink captures debug by reference, so it must be cleared before debug goes out of scope.
  SetDebugSink([&](std::string_view s) { debug.emplace_back(s); });
  struct TCase {
    std::string port;
    uint8_t status;
    bool sysText;
  };
  TPty pty;
  // Failure status is 14 both for an empty port and for a missing path; only the missing path
  // yields one debug line with the system's error text.
  const TCase cases[] = {
      {"", 14, false},
      {"/dev/kivssn-no-such-port", 14, true},
      {pty.Slave, 0, false},
  };
  for (const auto& c : cases) {
    debug.clear();
    TRsdHan link;
    int opened = 0, shown = 0;
    link.OnOpen = [&] { ++opened; };
    link.OnShowSt = [&] { ++shown; };
    link.SetCommPort(c.port);
    EXPECT_EQ(link.Open(), c.status) << c.port;
    EXPECT_EQ(link.Status(), c.status);
    EXPECT_EQ(link.IsOpen(), c.status == 0);
    // OnOpen and OnShowSt fire exactly once per Open, whether it succeeds or fails.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown, 1);
    if (c.sysText) {
      ASSERT_EQ(debug.size(), 1u);
      EXPECT_NE(debug[0].find("No such file or directory"), std::string::npos) << debug[0];
    }
  }
  SetDebugSink(nullptr);
}

TEST(RsdUnit, PortIsExclusiveAndClosesForGood)
{
  TPty pty;
  TRsdHan first, second;
  first.SetCommPort(pty.Slave);
  second.SetCommPort(pty.Slave);
  int closed = 0;
  first.OnClose = [&] { ++closed; };
  ASSERT_EQ(first.Open(), 0);
  // While first holds the slave, a second open of the same path fails with 14.
  EXPECT_EQ(second.Open(), 14);
  // SetIsOpen(false) closes the port and fires OnClose only on a real change from open to closed.
  first.SetIsOpen(false);
  EXPECT_EQ(closed, 1);
  first.SetIsOpen(false);  // no change, no event
  EXPECT_EQ(closed, 1);
  // Once first let go, the same port opens for another link.
  EXPECT_EQ(second.Open(), 0);
}

TEST(RsdUnit, EverySpeedOfTheTableIsSet)
{
  TPty pty;
  // Every index of the table is applied on open and read back from the open handle.
  for (int index = 0; index < BaudRateCount; ++index) {
    TRsdHan link;
    link.SetCommPort(pty.Slave);
    link.SetBaudRate(index);
    ASSERT_EQ(link.Open(), 0) << index;
    uint32_t want = 0, got = 0;
    ASSERT_TRUE(BaudRateValue(index, want));
    ASSERT_TRUE(SerialGetSpeed(link.Handle(), got));
    EXPECT_EQ(got, want) << index;
  }
}

TEST(RsdUnit, SpeedOutsideTheTableFailsConfigurationAndCloses)
{
  TPty pty;
  // -1 sits below the table, and 13 and 99 sit past it; Open throws EComState carrying errno 22
  // instead of returning a status.
  for (int index : {-1, 13, 99}) {
    TRsdHan link;
    link.SetCommPort(pty.Slave);
    link.SetBaudRate(index);
    try {
      link.Open();
      ADD_FAILURE() << "no EComState for index " << index;
    } catch (const EComState& e) {
      EXPECT_STREQ(e.what(), "Unable to set com state: 22");
      EXPECT_EQ(e.ErrorNumber(), 22);
    }
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Handle(), -1);
    // The port was really let go: another opener gets it.
    TRsdHan other;
    other.SetCommPort(pty.Slave);
    EXPECT_EQ(other.Open(), 0);
  }
}

// The link against the simulated controller on a pseudo-terminal, on the fake clock.
class RsdLink : public ::testing::Test {
protected:
  // SetUp opens the simulator's pseudo-terminal, routes the link's waits through the pump, and
  // opens the link on it. Silence time is set to 0 so that Exchange times only the read. Set 1 is
  // filled with 0xA0..0xAF so that reply bytes are recognisable.
  void SetUp() override
  {
    ASSERT_TRUE(Server.OpenPty(Slave));
    Pump.Install();
    Link.SetCommPort(Slave);
    ASSERT_EQ(Link.Open(), 0);
    Link.SetSilenceTime(0);
    for (size_t i = 0; i < 16; ++i)
      Device.Set(1)[i] = static_cast<uint8_t>(0xA0 + i);
  }

  // Takes the head by value, grows it by two bytes and lets AddCRC fill them over all bytes before
  // them.
  static std::vector<uint8_t> Request(std::vector<uint8_t> head)
  {
    head.resize(head.size() + 2);
    AddCRC(head, head.size() - 2);
    return head;
  }

  // One request and its reply; returns the fake milliseconds the read took.
  long long Exchange(const std::vector<uint8_t>& req, bool& ok, size_t& length)
  {
    EXPECT_TRUE(Link.WriteFrame(req, req.size()));
    // Only the read is timed; the write's own fake time falls outside the measurement.
    const long long before = Pump.ElapsedMs();
    ok = Link.ReadFrame(Reply, length);
    return Pump.ElapsedMs() - before;
  }

  TKivSimDevice Device;
  TKivSimServer Server{Device};
  TSimPump Pump{Server};
  std::string Slave;
  TRsdHan Link;
  std::array<uint8_t, 300> Reply{};
};

TEST_F(RsdLink, ReadOfEightRegistersPassesAsSoonAsComplete)
{
  bool ok = false;
  size_t length = 0;
  // Slave 0x1F, function 3, eight registers from wire address 0x0880 (2176, the start of set 1).
  const long long ms = Exchange(Request({0x1F, 3, 0x08, 0x80, 0, 8}), ok, length);
  EXPECT_TRUE(ok);
  // 21 bytes: address, function and byte count, then 16 data bytes and two CRC bytes; Reply[3]
  // through Reply[18] are the data 0xA0..0xAF.
  EXPECT_EQ(length, 21u);
  // Under 50 ms means the read ends as soon as the byte count says the frame is whole, not at the
  // 500 ms deadline.
  EXPECT_LT(ms, 50);
  EXPECT_EQ(Reply[2], 16);
  EXPECT_EQ(Reply[3], 0xA0);
  EXPECT_EQ(Reply[18], 0xAF);
}

TEST_F(RsdLink, WriteReplyPassesOnlyAtTheDeadline)
{
  bool ok = false;
  size_t length = 0;
  // Function 16 writes one register at 0x0880 with byte count 2 and value 0x1234; its 8-byte reply
  // is address, function, start, count and CRC. The read of it is expected to end only at the
  // deadline, between 500 and 600 fake ms.
  const long long ms = Exchange(Request({0x1F, 16, 0x08, 0x80, 0, 1, 2, 0x12, 0x34}), ok, length);
  EXPECT_TRUE(ok);
  EXPECT_EQ(length, 8u);
  EXPECT_GE(ms, 500);
  EXPECT_LT(ms, 600);
  EXPECT_EQ(Device.Set(1)[0], 0x12);
  EXPECT_EQ(Device.Set(1)[1], 0x34);
}

struct TFaultCase {
  const char* fault;
  bool ok;
  size_t length;
  long long minMs, maxMs;
};

TEST_F(RsdLink, FaultsOnTheLine)
{
  // silence: nothing arrives, so the read fails at the deadline. badcrc: 21 bytes arrive and fail
  // at once. split:40: three pieces 40 ms apart take about 80 ms and pass. late:700 misses the 500
  // ms deadline with no bytes. exception: a 5-byte reply is accepted only once the time is up.
  const TFaultCase cases[] = {
      {"silence@set1", false, 0, 500, 600},  {"badcrc@set1", false, 21, 0, 50},
      {"split@set1:40", true, 21, 80, 130},  {"late@set1:700", false, 0, 500, 600},
      {"exception@set1", true, 5, 500, 600},  // short reply: valid only when the time is up
  };
  for (const auto& c : cases) {
    const auto fault = ParseSimFault(c.fault);
    ASSERT_TRUE(fault) << c.fault;
    Device.Faults = {*fault};
    bool ok = false;
    size_t length = 0;
    const long long ms = Exchange(Request({0x1F, 3, 0x08, 0x80, 0, 8}), ok, length);
    // Played of 1 shows the fault hit exactly this request.
    EXPECT_EQ(Device.Faults[0].Played, 1u) << c.fault;
    EXPECT_EQ(ok, c.ok) << c.fault;
    EXPECT_EQ(length, c.length) << c.fault;
    EXPECT_GE(ms, c.minMs) << c.fault;
    EXPECT_LE(ms, c.maxMs) << c.fault;
    // A failed read leaves Error empty; only a failed write sets it, as WriteOnAClosedLink shows.
    EXPECT_TRUE(Link.Error().empty());
    // 1000 fake ms is past the late reply's 700 ms, so its bytes land now rather than in the next
    // case.
    Pump.PumpFor(std::chrono::milliseconds(1000));  // let a late reply land before the next case
  }
}

TEST_F(RsdLink, LateReplyNeverAnswersTheNextRequest)
{
  Device.Faults = {*ParseSimFault("late@set1:700")};
  bool ok = true;
  size_t length = 0;
  Exchange(Request({0x1F, 3, 0x08, 0x80, 0, 8}), ok, length);
  EXPECT_FALSE(ok);
  // About 500 ms already passed in the exchange, so 400 more puts the clock past the reply's 700
  // ms delay.
  Pump.PumpFor(std::chrono::milliseconds(400));  // the late reply lands in the input queue
  Device.Set(1)[0] = 0x55;
  // One register, so the fresh reply is 7 bytes; it must carry 0x55, not the 21 stale bytes of the
  // late reply.
  Exchange(Request({0x1F, 3, 0x08, 0x80, 0, 1}), ok, length);
  EXPECT_TRUE(ok);
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(Reply[3], 0x55);
  EXPECT_EQ(Device.Faults[0].Played, 1u);  // the second read was answered in time
}

TEST_F(RsdLink, WriteOnAClosedLinkFails)
{
  // After Close, WriteFrame fails with the Polish write-error text in the code page given by _cp.
  // ReadFrame also fails, resets length from 9 to 0 and clears Error.
  Link.Close();
  const auto req = Request({0x1F, 3, 0x08, 0x80, 0, 8});
  EXPECT_FALSE(Link.WriteFrame(req, req.size()));
  EXPECT_EQ(Link.Error(), std::string("Błąd zapisu do portu"_cp));
  size_t length = 9;
  EXPECT_FALSE(Link.ReadFrame(Reply, length));
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(Link.Error().empty());
}

TEST_F(RsdLink, SilenceAfterWriteAndDelayUseThePump)
{
  Link.SetSilenceTime(10);
  const auto req = Request({0x1F, 3, 0x08, 0x80, 0, 8});
  const long long before = Pump.ElapsedMs();
  ASSERT_TRUE(Link.WriteFrame(req, req.size()));
  // The silence time is waited on the fake clock right after the write: exactly 10 ms, then Delay
  // adds 25 more for 35.
  EXPECT_EQ(Pump.ElapsedMs() - before, 10);
  Link.Delay(25);
  EXPECT_EQ(Pump.ElapsedMs() - before, 35);
}

}  // namespace

namespace {

// The seam's stand-in for open(2): every open fails with the error set here.
int GRefusal = 0;
// Never opens anything: sets errno from GRefusal and returns -1, so GRefusal must be set before
// the call it serves.
int RefusingOpen(const char*, int)
{
  errno = GRefusal;
  return -1;
}

}  // namespace

namespace {

// A group other than root that the test may give its files to: its own where it has one,
// else (as root) the first other group the system knows.
gid_t SomeGroupButRoot(std::string& name)
{
  gid_t gid = ::getgid();
  // The root group is no help as an answer, so when the process runs as group 0 the group database
  // is scanned for the first other id; if none exists, gid stays 0 and the caller's assertion
  // stops the test.
  if (gid == 0) {
    ::setgrent();
    while (const group* g = ::getgrent())
      if (g->gr_gid != 0) {
        gid = g->gr_gid;
        break;
      }
    ::endgrent();
  }
  const group* g = ::getgrgid(gid);
  // A group with no name is reported by its number.
  name = g ? g->gr_name : std::to_string(gid);
  return gid;
}

}  // namespace

TEST(RsdUnit, AFailedOpenSaysWhyInPolish)
{
  TTempDir dir;
  const std::string plainFile = dir.Write("ttyUSB3", "not a line");
  const std::string groupFile = dir.Write("ttyUSB4", "not a line");
  const std::string unnamedFile = dir.Write("ttyUSB5", "not a line");
  const std::string missing = dir.File("ttyUSB9");
  TPty pty;
  TRsdHan holder;
  holder.SetCommPort(pty.Slave);
  // The holder keeps the pseudo-terminal slave open, so opening it again counts as busy.
  ASSERT_EQ(holder.Open(), TRsdHan::StatusOpen);
  EXPECT_EQ(holder.OpenFailure(), "");
  // plainFile gets group root, which the expected reasons treat as never worth joining.
  ASSERT_EQ(::chown(plainFile.c_str(), uid_t(-1), gid_t(0)), 0);
  std::string groupName;
  const gid_t gid = SomeGroupButRoot(groupName);
  ASSERT_NE(gid, 0u) << "no group but root to give the device to";
  ASSERT_EQ(::chown(groupFile.c_str(), uid_t(-1), gid), 0);
  // A group id the system lists no name for: nobody can join a number.
  gid_t unnamed = 4242;
  while (::getgrgid(unnamed) != nullptr)
    ++unnamed;
  ASSERT_EQ(::chown(unnamedFile.c_str(), uid_t(-1), unnamed), 0);
  const std::string noGroupNamed = "brak uprawnień do portu: "_cp + plainFile;
  const std::string joinGroup =
      "brak uprawnień do portu: dodaj użytkownika do grupy "_cp + groupName + " i zaloguj się ponownie"_cp;
  const std::string joinDialout =
      "brak uprawnień do portu: dodaj użytkownika do grupy dialout i zaloguj się ponownie"_cp;

  struct TCase {
    std::string Port;
    int Refusal;  // 0: the system's own open
    mode_t Mode;  // 0: the file as it was written
    std::string Reason;
  };
  // Rules the cases expect: no port chosen for an empty name or COM0; no such port for a missing
  // path, ENODEV or EIO, naming the derived path (COM4 gives /dev/ttyS3); not a serial port for a
  // plain file; busy for a held port or EBUSY. EACCES and EPERM suggest joining the file's group
  // only when it is not root, has a name and may read and write (0660). A path that cannot be
  // examined suggests dialout. Any other errno gives the system message converted to CP1250.
  const TCase cases[] = {
      {"", 0, 0, "nie wybrano portu"},
      {"COM0", 0, 0, "nie wybrano portu"},
      {missing, 0, 0, "nie ma takiego portu: " + missing},
      {plainFile, 0, 0, "to nie jest port szeregowy: " + plainFile},
      {pty.Slave, 0, 0, "port zajęty przez inny program: "_cp + pty.Slave},
      {"COM4", ENODEV, 0, "nie ma takiego portu: /dev/ttyS3"},
      {"COM1", EIO, 0, "nie ma takiego portu: /dev/ttyS0"},
      // Only a group other than root that may read and write the device is worth joining.
      {plainFile, EACCES, 0, noGroupNamed},
      {plainFile, EPERM, 0, noGroupNamed},
      {plainFile, EACCES, 0600, noGroupNamed},
      {plainFile, EACCES, 0660, noGroupNamed},
      {groupFile, EACCES, 0600, "brak uprawnień do portu: "_cp + groupFile},
      {groupFile, EACCES, 0640, "brak uprawnień do portu: "_cp + groupFile},
      {groupFile, EACCES, 0660, joinGroup},
      {groupFile, EPERM, 0660, joinGroup},
      // A group that may read and write the device but has no name is no help either.
      {unnamedFile, EACCES, 0660, "brak uprawnień do portu: "_cp + unnamedFile},
      // A device that cannot be looked at gets the usual group.
      {missing, EACCES, 0, joinDialout},
      {plainFile, EBUSY, 0, "port zajęty przez inny program: "_cp + plainFile},
      {plainFile, EMFILE, 0, Utf8ToCp1250(SysErrorMessage(EMFILE))},
  };
  for (const TCase& c : cases) {
    // Modes persist between cases on the same file, so the order matters: each file's cases
    // tighten or loosen it step by step.
    if (c.Mode) {
      ASSERT_EQ(::chmod(c.Port.c_str(), c.Mode), 0) << c.Port;
    }
    GRefusal = c.Refusal;
    // RefusingOpen is installed only for a forced errno and put back right after Open, so the
    // other cases go through the system's open.
    const TDeviceOpenCall previous = c.Refusal ? SetDeviceOpenCall(&RefusingOpen) : nullptr;
    TRsdHan link;
    link.SetCommPort(c.Port);
    EXPECT_EQ(link.Open(), TRsdHan::StatusNoPort) << c.Port;
    if (c.Refusal)
      SetDeviceOpenCall(previous);
    EXPECT_EQ(link.OpenFailure(), c.Reason) << c.Port << " " << c.Refusal << " " << std::oct << c.Mode;
  }
  // An open that works clears the reason.
  holder.Close();
  TRsdHan link;
  link.SetCommPort(missing);
  link.Open();
  EXPECT_NE(link.OpenFailure(), "");
  link.SetCommPort(pty.Slave);
  EXPECT_EQ(link.Open(), TRsdHan::StatusOpen);
  EXPECT_EQ(link.OpenFailure(), "");
}
