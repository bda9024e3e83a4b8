// kivprobe read and write against kivsim, both as programs, over a pseudo-terminal and TCP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/document/Kivbase.h"
#include "tests/app/LinkTestSupport.h"
#include "tests/sim/KivSimProcess.h"

namespace {

// The programs come from the build tree and the definitions from the source tree's data folder.
const std::string KIVSIM = std::string(KIV_BINARY_DIR) + "/tests/sim/kivsim";
const std::string KIVPROBE = std::string(KIV_BINARY_DIR) + "/tests/tools/kivprobe";
const std::string DEFS = std::string(KIV_SOURCE_DIR) + "/data";

std::vector<uint8_t> Pattern(size_t n, unsigned seed)
{
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = uint8_t((i * (seed | 1)) ^ (i >> 7) ^ seed);
  return v;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& b)
{
  // The temporary stream is flushed and closed when the statement ends.
  std::ofstream(path, std::ios::binary) << std::string(b.begin(), b.end());
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  // A missing file yields an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct TRun {
  // Stays -1 when the child could not be started.
  int Code = -1;
  std::string Out;
};

// Runs kivprobe; `withErrors` takes its stderr lines into Out as well, where they fall.
TRun Probe(std::vector<std::string> args, bool withErrors = false)
{
  // The program path goes first, as argv[0].
  args.insert(args.begin(), KIVPROBE);
  TChildProcess p;
  TRun r;
  if (!p.Start(args, withErrors))
    return r;
  // StopKeepingOutput gathers the child's output into Out and returns its exit code, with 30000 as
  // its wait limit.
  r.Code = p.StopKeepingOutput(r.Out, 30000);
  return r;
}

class KivprobeLink : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Both programs must be built before the tests can run.
    ASSERT_TRUE(std::filesystem::exists(KIVSIM));
    ASSERT_TRUE(std::filesystem::exists(KIVPROBE));
    // Events (3000 bytes) and the two 512-byte sets are the data files the simulator starts from.
    WriteBytes(Dir.File("ev.bin"), Events);
    WriteBytes(Dir.File("s1.bin"), Set1);
    WriteBytes(Dir.File("s2.bin"), Set2);
  }

  bool StartSim(std::vector<std::string> extra = {})
  {
    // The simulator serves these files under the ident K3TEST-99 and dumps its sets into Dir when
    // it stops, where set1.bin is read afterwards.
    std::vector<std::string> args{"--events",    Dir.File("ev.bin"), "--set1",  Dir.File("s1.bin"),
                                  "--set2",      Dir.File("s2.bin"), "--ident", "K3TEST-99",
                                  "--dump-sets", Dir.Path()};
    // Extra options follow the defaults; the empty-register cases expect their second --events to
    // win over the default one.
    args.insert(args.end(), extra.begin(), extra.end());
    return Sim.Start(KIVSIM, args);
  }

  std::vector<std::string> Transport(bool tcp) const
  {
    // TCP goes to the simulator's port on loopback; serial goes to its pseudo-terminal.
    if (tcp)
      return {"--tcp", "127.0.0.1:" + std::to_string(Sim.TcpPort)};
    return {"--serial", Sim.Pty};
  }

  TTempDir Dir;
  TKivSimProcess Sim;
  std::vector<uint8_t> Events = Pattern(3000, 7);
  std::vector<uint8_t> Set1 = Pattern(512, 11);
  std::vector<uint8_t> Set2 = Pattern(512, 13);
};

TEST_F(KivprobeLink, ReadOverBothTransportsThenWriteASet)
{
  ASSERT_TRUE(StartSim());
  const std::string expected = "Identyfikacja automatu:KIVS-3\n"
                               "Odczyt zestawu nastaw 1 :OK\n"
                               "Odczyt zestawu nastaw 2 :OK\n"
                               "Odczyt rejestru zdarzeń: 3000 bajtów\n"
                               "Znacznik końca\n";
  for (bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "tcp" : "serial");
    const std::string out = Dir.File(tcp ? "tcp.kiv" : "rtu.kiv");
    std::vector<std::string> args{"read"};
    const auto t = Transport(tcp);
    args.insert(args.end(), t.begin(), t.end());
    // Silence 0 and a 200 ms time-out keep the read fast.
    args.insert(args.end(), {"--silence", "0", "--timeout", "200", "--install-dir", DEFS, "-o", out});
    const TRun r = Probe(args);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out, expected);
    TKiv kiv;
    kiv.SetInstallDir(DEFS);
    ASSERT_TRUE(kiv.LoadFromFile(out));
    EXPECT_EQ(kiv.GetKivType(), 2);
    EXPECT_EQ(kiv.GetIdent(), "K3TEST-99");
    // Each set in the document is 238 bytes, the first 238 of the 512-byte pattern.
    ASSERT_EQ(kiv.GetZns1Size(), 238);
    ASSERT_EQ(kiv.GetZns2Size(), 238);
    EXPECT_TRUE(std::equal(Set1.begin(), Set1.begin() + 238, kiv.GetZns1Data()));
    EXPECT_TRUE(std::equal(Set2.begin(), Set2.begin() + 238, kiv.GetZns2Data()));
    ASSERT_EQ(kiv.GetEvRegSize(), 3000);
    EXPECT_TRUE(std::equal(Events.begin(), Events.end(), kiv.GetEvRegData()));
  }
  // The two documents differ only in their creation time.
  auto a = ReadBytes(Dir.File("tcp.kiv")), b = ReadBytes(Dir.File("rtu.kiv"));
  ASSERT_EQ(a.size(), KivImage::SIZE);
  ASSERT_EQ(b.size(), KivImage::SIZE);
  // The 8 bytes at CREATE_DATE are zeroed in both images before they are compared.
  std::fill_n(a.begin() + KivImage::CREATE_DATE, 8, 0);
  std::fill_n(b.begin() + KivImage::CREATE_DATE, 8, 0);
  EXPECT_EQ(a, b);

  std::vector<std::string> args{"write"};
  const auto t = Transport(false);
  args.insert(args.end(), t.begin(), t.end());
  // ZNS2_1 writes the document's set 2 into the controller's set 1, over the serial line.
  args.insert(args.end(), {"--silence", "0", "--timeout", "100", "--install-dir", DEFS, "--from",
                           Dir.File("tcp.kiv"), "--command", "ZNS2_1"});
  const TRun w = Probe(args);
  EXPECT_EQ(w.Code, 0);
  EXPECT_EQ(w.Out, "Zapis zestawu nastaw 2 do 1: OK\n");
  std::string rest;
  // Stopping the simulator makes it dump its sets, so set1.bin exists only after this call.
  EXPECT_EQ(Sim.Process.StopKeepingOutput(rest), 0);
  const auto landed = ReadBytes(Dir.File("set1.bin"));
  ASSERT_EQ(landed.size(), 512u);
  // Set 1 now begins with the 238 bytes of set 2, and bytes 238 to 511 keep set 1's pattern.
  EXPECT_TRUE(std::equal(Set2.begin(), Set2.begin() + 238, landed.begin()));
  EXPECT_TRUE(std::equal(Set1.begin() + 238, Set1.end(), landed.begin() + 238));  // the rest stays
}

TEST_F(KivprobeLink, FailedReadSavesNothing)
{
  // All five identification attempts go unanswered: four retry lines and then the cancellation,
  // with exit code 1.
  ASSERT_TRUE(StartSim({"--fault", simfault::IdentNeverAnswered}));
  const std::string out = Dir.File("none.kiv");
  const TRun r = Probe(
      {"read", "--serial", Sim.Pty, "--silence", "0", "--timeout", "50", "--install-dir", DEFS, "-o", out});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out, "Identyfikacja automatu:\n"
                   " ponawianie transmisji\n ponawianie transmisji\n ponawianie transmisji\n"
                   " ponawianie transmisji\nBrak odpowiedzi , anulowanie odczytu\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  std::string rest;
  EXPECT_EQ(Sim.Process.StopKeepingOutput(rest), 0);
  // The simulator reports five requests and the fault played on all five.
  EXPECT_EQ(rest, "requests 5\nfault silence@ident/5 played 5\n");
}

// A read writes its file exactly when every step it asked for came back. The controller's
// end marker closes the event register, also as the answer to an empty register's first page;
// a read that stopped anywhere says what it did not bring.
TEST_F(KivprobeLink, ReadWritesTheFileOnlyWhenEveryStepCameBack)
{
  const std::string ident = "Identyfikacja automatu:KIVS-3\n";
  const std::string sets = "Odczyt zestawu nastaw 1 :OK\nOdczyt zestawu nastaw 2 :OK\n";
  const std::string retries = " ponawianie transmisji\n ponawianie transmisji\n ponawianie transmisji\n"
                              " ponawianie transmisji\nBrak odpowiedzi , anulowanie odczytu\n";
  const std::string stopped = "kivprobe read: the read stopped; not read: ";
  std::string timedOut;
  // One time-out line from the TCP link per lost attempt: the first try and four retries.
  for (int i = 0; i < 5; ++i)
    timedOut += "Modbus TCP 127.0.0.1: timed out\n";
  // What the read asks for: without --sets and --events everything, as a new document.
  const std::vector<std::string> all{"--sets", "1,2", "--events"}, everything, set1{"--sets", "1"},
      identOnly{"--sets", ""}, eventsOnly{"--events"};
  struct TCase {
    const char* name;
    bool tcp;
    bool events;        // the simulator's register holds events (else it is empty)
    const char* fault;  // "" for none
    std::vector<std::string> ask;
    int code;
    std::string out;  // stdout and stderr as they come; OUT stands for the file's name
    unsigned played;
  };
  const TCase cases[] = {
      {"empty register over TCP", true, false, "", all, 0,
       ident + sets + "Odczyt rejestru zdarzeń: \nZnacznik końca\n", 0},
      {"empty register over the serial line", false, false, "", all, 0,
       ident + sets + "Odczyt rejestru zdarzeń: \nZnacznik końca\n", 0},
      {"a register with events", false, true, "", all, 0,
       ident + sets + "Odczyt rejestru zdarzeń: 3000 bajtów\nZnacznik końca\n", 0},
      // The link's reason for each lost attempt comes at once; the memo's lines when the read ends.
      {"set 1 never answered over TCP", true, true, simfault::Set1ReadNeverAnswered, all, 1,
       timedOut + ident + "Odczyt zestawu nastaw 1\n" + retries + stopped +
           "set 1, set 2, the event register; OUT not written\n",
       5},
      {"set 2 never answered", false, true, "silence@set2/5", everything, 1,
       ident + "Odczyt zestawu nastaw 1 :OK\nOdczyt zestawu nastaw 2\n" + retries + stopped +
           "set 2, the event register; OUT not written\n",
       5},
      {"identification refused", false, true, "exception@ident", set1, 1,
       "Identyfikacja automatu:\nZnacznik końca\n" + stopped + "set 1; OUT not written\n", 1},
      {"identification alone, refused", true, true, "exception@ident", identOnly, 1,
       "Identyfikacja automatu:\nZnacznik końca\n" + stopped + "the identification; OUT not written\n", 1},
      {"an event page from another address", false, true, "wrongaddr@page4002", eventsOnly, 1,
       ident + "Odczyt rejestru zdarzeń: 250 bajtów\nOdpowiedź automatu o innym adresie-odczyt anulowany\n" +
           stopped + "the event register; OUT not written\n",
       1},
  };
  // An empty event file lets the simulator answer the first page with its end marker, so no byte
  // count is printed.
  WriteBytes(Dir.File("empty.bin"), {});
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> simArgs{"--events", Dir.File(c.events ? "ev.bin" : "empty.bin")};
    if (*c.fault)
      simArgs.insert(simArgs.end(), {"--fault", c.fault});
    ASSERT_TRUE(StartSim(simArgs));
    // Each case writes its own numbered file, so a file left by an earlier case cannot pass a
    // later check.
    const std::string out = Dir.File("read" + std::to_string(n++) + ".kiv");
    std::vector<std::string> args{"read"};
    const auto t = Transport(c.tcp);
    args.insert(args.end(), t.begin(), t.end());
    args.insert(args.end(), c.ask.begin(), c.ask.end());
    args.insert(args.end(), {"--silence", "0", "--timeout", "100", "--install-dir", DEFS, "-o", out});
    // withErrors puts stderr into Out in the order it comes, so the link's time-out lines sit
    // before the read's own lines.
    const TRun r = Probe(args, true);
    std::string expected = c.out;
    // Only the first OUT is replaced; each expected text has at most one.
    if (const size_t at = expected.find("OUT"); at != std::string::npos)
      expected.replace(at, 3, out);
    EXPECT_EQ(r.Code, c.code);
    EXPECT_EQ(r.Out, expected);
    std::string rest;
    EXPECT_EQ(Sim.Process.StopKeepingOutput(rest), 0);
    // The played count is checked only when a fault was set.
    if (*c.fault) {
      EXPECT_NE(rest.find(std::string(" played ") + std::to_string(c.played) + "\n"), std::string::npos)
          << rest;
    }
    // A failed read must not leave a file behind.
    if (c.code != 0) {
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    TKiv kiv;
    kiv.SetInstallDir(DEFS);
    ASSERT_TRUE(kiv.LoadFromFile(out));
    ASSERT_EQ(kiv.GetZns1Size(), 238);
    ASSERT_EQ(kiv.GetZns2Size(), 238);
    EXPECT_TRUE(std::equal(Set1.begin(), Set1.begin() + 238, kiv.GetZns1Data()));
    EXPECT_TRUE(std::equal(Set2.begin(), Set2.begin() + 238, kiv.GetZns2Data()));
    ASSERT_EQ(kiv.GetEvRegSize(), c.events ? Events.size() : 0u);
    // With an empty register the comparison covers zero bytes.
    EXPECT_TRUE(std::equal(Events.begin(), Events.begin() + kiv.GetEvRegSize(), kiv.GetEvRegData()));
  }
}

TEST_F(KivprobeLink, BadArguments)
{
  // Each is refused as bad arguments with code 2 and no output: no transport, a host given by
  // name, port 0, both transports at once, speed index 13, and a command naming set 3.
  const std::vector<std::vector<std::string>> cases = {
      {"read", "-o", Dir.File("x.kiv")},
      {"read", "--tcp", "localhost:502", "-o", Dir.File("x.kiv")},
      {"read", "--tcp", "127.0.0.1:0", "-o", Dir.File("x.kiv")},
      {"read", "--tcp", "127.0.0.1:502", "--serial", "/dev/null", "-o", Dir.File("x.kiv")},
      {"read", "--serial", "/dev/ttyS0", "--speed", "13", "-o", Dir.File("x.kiv")},
      {"write", "--tcp", "127.0.0.1:502", "--from", Dir.File("x.kiv"), "--command", "ZNS3_1"},
  };
  for (const auto& c : cases) {
    const TRun r = Probe(c);
    EXPECT_EQ(r.Code, 2) << c[1] << " " << c[2];
    EXPECT_TRUE(r.Out.empty());
  }
  // A serial port that does not exist is a failed run with code 1, not an argument error.
  const TRun r = Probe({"read", "--serial", "/dev/kivssn-no-port", "-o", Dir.File("x.kiv")});
  EXPECT_EQ(r.Code, 1);
}

}  // namespace
