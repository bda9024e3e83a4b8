/*
 * Drives TKiv's read and write protocol end to end, over both RTU and TCP, against the simulated
 * controller, and checks the memo lines, the callbacks, the stored data and the requests the
 * device logged. The fixture writes definition files into a fresh folder on every Start, but it
 * connects the link, fills the simulator and installs the callbacks only once, each callback
 * appending one letter to Events. The tests then call ReadFromKIV, WriteZestawNastaw, Cancel or
 * Identify, often with faults pushed into Device.Faults. The tests after the parameterised ones
 * need no link: they check memo trimming, refusal without a link and the end-of-register rule.
 */
#include "app/document/Kivbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/events/EventKinds.h"
#include "app/link/KivLink.h"
#include "app/document/KivMemo.h"
#include "app/link/Mbusfun.h"
#include "platform/NumText.h"
#include "platform/Codepage.h"
#include "platform/DateTime.h"
#include "tests/app/LinkTestSupport.h"

namespace {

using TLines = std::vector<std::string>;

const std::string IDENT_OK = "Identyfikacja automatu:KIVS-2";
const std::string SET1_OK = "Odczyt zestawu nastaw 1 :OK";
const std::string SET2_OK = "Odczyt zestawu nastaw 2 :OK";
const std::string RETRY = " ponawianie transmisji";
const std::string NO_REPLY = "Brak odpowiedzi , anulowanie odczytu";
const std::string BAD_SIZE_READ = "Odczyt zestawu nastaw 1: nie wysłano (nieprawidłowy rozmiar zestawu)"_cp;
// The final line of an event-register read, carrying the number of bytes gathered.
std::string EvLine(int bytes)
{
  return "Odczyt rejestru zdarzeń: "_cp + std::to_string(bytes) + " bajtów"_cp;
}

// One controller object on the link, against the simulator inside the test, on a fake clock.
class KivProtocol : public ::testing::TestWithParam<TTransport> {
protected:
  // Every test begins with definitions that have no extra GLOBAL lines.
  void SetUp() override { Start(""); }

  // (Re)starts with definition files carrying the given GLOBAL lines.
  void Start(const std::string& globals)
  {
    // A folder of its own each time: definitions of a name already loaded are not reread.
    Defs = std::make_unique<TTempDir>();
    WriteDefinitions(*Defs, globals);
    Kiv.SetInstallDir(Defs->Path());
    Kiv.SetLink(&Link);
    Kiv.SetMessageMemo(&Memo);
    Kiv.TraceMessages = false;
    // Later calls only swap the definition folder: the connection, the simulator contents and the
    // callbacks stay, so a callback a test replaced stays replaced after a restart.
    if (Started)
      return;
    Started = true;
    // Fills the simulator with an 8000-byte event register, as the EvLine(8000) lines expect.
    FillSimulator(Device, 8000);
    std::string slave;
    uint16_t port = 0;
    // RTU talks through a pseudo-terminal whose slave name is handed to the link; TCP listens on
    // port 0 and gets its port back.
    ASSERT_TRUE(Rtu() ? Server.OpenPty(slave) : Server.ListenTcp(0, port));
    TCommSettings s;
    s.Time_Out = 500;
    s.TimeSilence = 300;
    ASSERT_TRUE(ConnectLink(Link, GetParam(), s, slave, port));
    Pump.Install();
    Kiv.OnBeginRead = [this](TKiv&) { Events += "B"; };
    Kiv.OnCompleteZestawNastaw1 = [this](TKiv&) { Events += "1"; };
    Kiv.OnCompleteZestawNastaw2 = [this](TKiv&) { Events += "2"; };
    Kiv.OnEvRegCompleted = [this](TKiv&) { Events += "E"; };
    Kiv.OnCompleteAll = [this](TKiv&) { Events += "A"; };
  }

  bool Rtu() const { return GetParam() == TTransport::Rtu; }

  // Copies as many bytes as the document says set n holds, not the whole buffer.
  std::vector<uint8_t> KivSet(int n) const
  {
    return std::vector<uint8_t>(Kiv.GetZnsData(n), Kiv.GetZnsData(n) + Kiv.GetZnsSize(n));
  }
  // 238 bytes is the 119-register set the default definitions read.
  std::vector<uint8_t> SimSet(int n, size_t bytes = 238)
  {
    return std::vector<uint8_t>(Device.Set(n).begin(), Device.Set(n).begin() + std::ptrdiff_t(bytes));
  }
  std::vector<uint8_t> KivEvents() const
  {
    return std::vector<uint8_t>(Kiv.GetEvRegData(), Kiv.GetEvRegData() + Kiv.GetEvRegSize());
  }
  // Pairs with PrefillSets: a read or write that must not touch set n leaves its size at 20 and
  // all 512 bytes at the fill.
  void ExpectSetUntouched(int n, uint8_t fill)
  {
    EXPECT_EQ(Kiv.GetZnsSize(n), 20);
    EXPECT_TRUE(
        std::all_of(Kiv.GetZnsData(n), Kiv.GetZnsData(n) + 512, [fill](uint8_t b) { return b == fill; }));
  }
  // Distinct fills and a size of 20 that no successful read produces, so a partial or failed read
  // shows up.
  void PrefillSets()
  {
    std::fill_n(Kiv.GetZnsData(1), 512, uint8_t(0x11));
    std::fill_n(Kiv.GetZnsData(2), 512, uint8_t(0x22));
    Kiv.SetZnsSize(1, 20);
    Kiv.SetZnsSize(2, 20);
  }
  // Set 1 holds 119 registers of its own pattern, written in chunks of 50, 50 and 19.
  void StartWithSet1InThreeChunks()
  {
    // Fifty registers per write request split 119 registers into 50, 50 and 19; the data is i + 3,
    // so no byte is zero or repeats within the set.
    Start("ZNS_SEND_STEP=50");
    Kiv.SetKivType(1);
    for (size_t i = 0; i < 238; ++i)
      Kiv.GetZnsData(1)[i] = uint8_t(i + 3);
    Kiv.SetZnsSize(1, 238);
    // Cleared so that request counts start at the write.
    Device.Requests.clear();
  }
  void Fault(const char* text)
  {
    auto f = ParseSimFault(text);
    // ASSERT inside a helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(f) << text;
    Device.Faults.push_back(*f);
  }

  TKivSimDevice Device;
  TKivSimServer Server{Device};
  TSimPump Pump{Server};
  TKivLink Link;
  std::unique_ptr<TTempDir> Defs;
  TKiv Kiv;
  TStringsMemo Memo;
  std::string Events;
  bool Started = false;
};

TEST_P(KivProtocol, FullReadGivesTheSimulatorsDocument)
{
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, SET1_OK, SET2_OK, EvLine(8000)}));
  // Begin, set 1, set 2, event register, all done: one letter per callback, in the order they
  // fire.
  EXPECT_EQ(Events, "B12EA");
  EXPECT_EQ(Kiv.GetIdent(), "K2SIM-01");
  EXPECT_EQ(Kiv.GetKivType(), 1);
  EXPECT_EQ(KivSet(1), SimSet(1));
  EXPECT_EQ(KivSet(2), SimSet(2));
  EXPECT_EQ(KivEvents(), Device.Events);
  EXPECT_TRUE(Kiv.Modified());
  EXPECT_EQ(Kiv.GetZns1Date(), Date());
  EXPECT_EQ(Kiv.GetZns2Date(), Date());
  EXPECT_EQ(Kiv.GetEvRegDate(), Date());
  EXPECT_FALSE(Kiv.IsReading());
  EXPECT_FALSE(Link.Busy());

  // The requests of the default definitions, register N sent as N - 1.
  ASSERT_EQ(Device.RequestCount(), 3u + 32u);
  // Register 3705 sent as 0x0E78, 8 registers.
  EXPECT_EQ(Device.Requests[0], (std::vector<uint8_t>{3, 0x0E, 0x78, 0x00, 0x08}));
  // 0x0880 is 2176, so register 2177, with 0x77 = 119 registers.
  EXPECT_EQ(Device.Requests[1], (std::vector<uint8_t>{3, 0x08, 0x80, 0x00, 0x77}));
  EXPECT_EQ(Device.Requests[2], (std::vector<uint8_t>{3, 0x09, 0x80, 0x00, 0x77}));
  // Event pages 4001 to 4032 (0x0FA0 + k is 4000 + k), 125 registers each: 32 × 250 bytes gives
  // the 8000 bytes of the register.
  for (unsigned k = 0; k < 32; ++k)
    EXPECT_EQ(Device.Requests[3 + k], (std::vector<uint8_t>{3, 0x0F, uint8_t(0xA0 + k), 0x00, 0x7D})) << k;
  // The last request as framed on the line, check included.
  EXPECT_EQ(Kiv.Request().size(), 8u);
  EXPECT_TRUE(CheckCRC(Kiv.Request(), 8));
  EXPECT_EQ(Kiv.Request()[0], 0x1F);
}

TEST_P(KivProtocol, EventRegisterAloneMarksTheDocumentModified)
{
  TReadOptions o = Kiv.GetReadOptions();
  o[ReadOption::ReadZns1] = 0;
  o[ReadOption::ReadZns2] = 0;
  Kiv.SetReadOptions(o);
  // Cleared first, so Modified() afterwards can only come from the event register read.
  Kiv.SetModified(false);
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, EvLine(8000)}));
  EXPECT_EQ(Events, "BEA");
  EXPECT_TRUE(Kiv.Modified());
  EXPECT_EQ(Kiv.GetZns1Size(), 0);
}

TEST_P(KivProtocol, ExceptionReplyEndsTheEventRegister)
{
  // The page request after the stored data gets an exception reply, which closes the register with
  // its own line and without an abort.
  Device.Events.resize(1000);  // four pages and a bit
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, SET1_OK, SET2_OK, EvLine(1000), "Znacznik końca"_cp}));
  EXPECT_EQ(Events, "B12EA");
  EXPECT_FALSE(Kiv.Aborted());
  std::vector<uint8_t> want = Device.Events;
  want.resize(1000);
  EXPECT_EQ(KivEvents(), want);
  // Pages 0-3 and the exception page; nothing after it.
  EXPECT_EQ(Device.RequestCount(), 3u + 5u);
}

// One fault scenario; rtuOnly and tcpOnly restrict it to one transport, and lines is the whole
// expected memo.
struct TFaultCase {
  const char* name;
  const char* fault;
  unsigned played;  // requests the fault must be played on
  bool rtuOnly, tcpOnly;
  TLines lines;
  bool set1Read;  // false: set 1 must stay as it was
};

// "five missed replies" plays five times: the first try and four retries, each retry adding a
// RETRY line before the NO_REPLY line. The split and wrongtid cases use a count of 40 so that all
// 35 requests of a full read (3 plus 32 pages) are hit.
std::vector<TFaultCase> FaultCases()
{
  return {
      {"wrong address ends the read",
       "wrongaddr@ident",
       1,
       true,
       false,
       {"Identyfikacja automatu:", "Odpowiedź automatu o innym adresie-odczyt anulowany"_cp},
       false},
      {"TCP keeps the request's address",
       "wrongaddr@ident",
       1,
       false,
       true,
       {IDENT_OK, SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"five missed replies",
       simfault::IdentNeverAnswered,
       5,
       false,
       false,
       {"Identyfikacja automatu:", RETRY, RETRY, RETRY, RETRY, NO_REPLY},
       false},
      // The final line takes the place of the last line, which is a retry line here.
      {"two missed replies then an answer",
       "silence@set1/2",
       2,
       false,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", RETRY, SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"damaged checks",
       "badcrc@set1/5",
       5,
       true,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", RETRY, RETRY, RETRY, RETRY, NO_REPLY},
       false},
      {"exception reply to a set read",
       "exception@set1",
       1,
       false,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", "Znacznik końca"_cp},
       false},
      // Every reply of the read, whatever it asks.
      {"replies in pieces",
       "split@0/40:30",
       35,
       false,
       false,
       {IDENT_OK, SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"late reply is not taken for the next",
       "late@set1:1200",
       1,
       false,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"reply with another function",
       "wrongfunc@set1/5",
       5,
       false,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", RETRY, RETRY, RETRY, RETRY, NO_REPLY},
       false},
      {"reply a register short",
       "short@set1",
       1,
       false,
       false,
       {IDENT_OK, "Odczyt zestawu nastaw 1", SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"foreign transaction id",
       "wrongtid@0/40",
       35,
       false,
       true,
       {IDENT_OK, SET1_OK, SET2_OK, EvLine(8000)},
       true},
      {"closed connection",
       "close@set1",
       1,
       false,
       true,
       {IDENT_OK, "Odczyt zestawu nastaw 1", SET1_OK, SET2_OK, EvLine(8000)},
       true},
  };
}

TEST_P(KivProtocol, InjectedFaults)
{
  for (const TFaultCase& c : FaultCases()) {
    // Cases meant for the other transport are skipped, so played counts hold per transport.
    if ((c.rtuOnly && !Rtu()) || (c.tcpOnly && Rtu()))
      continue;
    SCOPED_TRACE(c.name);
    Device.Faults.clear();
    Device.Requests.clear();
    Fault(c.fault);
    Memo.Lines.clear();
    Events.clear();
    // Sets and the event register are reset before each case, so the else branch can tell an
    // untouched document from one that was read.
    PrefillSets();
    Kiv.SetEvRegSize(0);
    ASSERT_TRUE(Kiv.ReadFromKIV());
    EXPECT_EQ(Device.Faults[0].Played, c.played) << c.fault;
    EXPECT_EQ(Memo.Lines, c.lines);
    EXPECT_EQ(Events.front(), 'B');
    EXPECT_EQ(Events.back(), 'A');
    if (c.set1Read) {
      EXPECT_EQ(KivSet(1), SimSet(1));
      EXPECT_EQ(KivSet(2), SimSet(2));
      EXPECT_EQ(KivEvents(), Device.Events);
    } else {
      ExpectSetUntouched(1, 0x11);
      ExpectSetUntouched(2, 0x22);
      EXPECT_EQ(Kiv.GetEvRegSize(), 0);
    }
    Pump.PumpFor(std::chrono::milliseconds(3000));  // late pieces land before the next case
  }
}

TEST_P(KivProtocol, SetWritesLandInTheDevice)
{
  ASSERT_TRUE(Kiv.ReadFromKIV());
  std::vector<uint8_t> set1 = KivSet(1), set2 = KivSet(2);
  std::fill(Device.Sets.begin(), Device.Sets.end(), uint8_t(0));
  struct TCase {
    int source, target;
    const char* line;
  };
  const TCase cases[] = {
      {1, 1, "Zapis zestawu nastaw 1: OK"},
      {2, 1, "Zapis zestawu nastaw 2 do 1: OK"},
      {1, 2, "Zapis zestawu nastaw 1 do 2: OK"},
      {2, 2, "Zapis zestawu nastaw 2: OK"},
  };
  for (const auto& c : cases) {
    Memo.Lines.clear();
    Device.Requests.clear();
    ASSERT_TRUE(Kiv.WriteZestawNastaw(c.source, c.target));
    EXPECT_EQ(Memo.Lines, TLines{c.line});
    EXPECT_EQ(SimSet(c.target), c.source == 1 ? set1 : set2);
    ASSERT_EQ(Device.RequestCount(), 1u);
    EXPECT_EQ(Device.Requests[0][0], 16);
    // Byte 4 is the low byte of the register quantity: each whole set goes in one 119-register
    // request.
    EXPECT_EQ(Device.Requests[0][4], 119);
    EXPECT_FALSE(Kiv.IsWriting());
    EXPECT_FALSE(Link.Busy());
  }
  // Nothing to send, and invalid set numbers.
  Memo.Lines.clear();
  Device.Requests.clear();
  Kiv.SetZnsSize(2, 0);
  ASSERT_TRUE(Kiv.WriteZestawNastaw(2, 1));
  EXPECT_EQ(Memo.Lines, TLines{"Zapis zestawu nastaw 2 do 1: Zestaw 2 jest pusty - anulowanie zapisu"});
  EXPECT_FALSE(Kiv.WriteZestawNastaw(3, 1));
  EXPECT_FALSE(Kiv.WriteZestawNastaw(1, 0));
  EXPECT_EQ(Device.RequestCount(), 0u);
}

TEST_P(KivProtocol, WriteAnsweredWithAnotherFunction)
{
  ASSERT_TRUE(Kiv.ReadFromKIV());
  Memo.Lines.clear();
  Fault(simfault::Set1WriteRefused);
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  // The refusal preset played on the single write request.
  EXPECT_EQ(Device.FaultsPlayed(), 1u);
  EXPECT_EQ(Memo.Lines, TLines{"Zapis zestawu nastaw 1: Automat nie przyjął zestawu nastaw "_cp});
}

// Every block of a set write must be taken for the write to be: a block answered with another
// function leaves the controller holding part of the set, wherever that block lies. The write
// still sends every block.
TEST_P(KivProtocol, WriteIsAcceptedOnlyWhenEveryBlockIs)
{
  struct TCase {
    const char* fault;  // nullptr: every block answered with function 16
    std::string line;
  };
  const std::string refused = "Zapis zestawu nastaw 1: Automat nie przyjął zestawu nastaw "_cp;
  // At a step of 50, the blocks start at registers 2177, 2227 (2177 + 50) and 2277 (2227 + 50);
  // the last holds the 19 remaining registers.
  const TCase cases[] = {
      {"wrongfunc@fc16.2177", refused},  // block 0
      {"wrongfunc@fc16.2227", refused},  // block 1
      {"wrongfunc@fc16.2277", refused},  // block 2, the last
      {nullptr, "Zapis zestawu nastaw 1: OK"},
  };
  StartWithSet1InThreeChunks();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    Memo.Lines.clear();
    Device.Requests.clear();
    Device.Faults.clear();
    if (c.fault)
      Fault(c.fault);
    ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
    EXPECT_EQ(Device.FaultsPlayed(), c.fault ? 1u : 0u);
    // Even after a refused block the write goes on: all three blocks are sent as function 16.
    ASSERT_EQ(Device.RequestCount(), 3u);
    for (const auto& r : Device.Requests)
      EXPECT_EQ(r[0], 16);
    EXPECT_EQ(Memo.Lines, TLines{c.line});
    EXPECT_FALSE(Kiv.IsWriting());
    EXPECT_FALSE(Link.Busy());
  }
}

// A write cut short by a reply from another controller is not reported as accepted, even
// though that reply carried function 16: the chunks after it were never sent.
TEST_P(KivProtocol, WriteCutShortByAnotherAddressIsNotAccepted)
{
  StartWithSet1InThreeChunks();
  Memo.Lines.clear();
  Fault(simfault::Set1WriteFromAnotherAddress);
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  EXPECT_EQ(Device.FaultsPlayed(), 1u);
  // Over RTU the foreign reply stops the write after the first block and the write is reported
  // refused.
  if (Rtu()) {
    EXPECT_EQ(Device.RequestCount(), 1u);
    EXPECT_EQ(Memo.Lines.back(), "Zapis zestawu nastaw 1: Automat nie przyjął zestawu nastaw "_cp);
  } else {
    // TCP answers carry the request's address: the whole set goes.
    EXPECT_EQ(Device.RequestCount(), 3u);
    EXPECT_EQ(Memo.Lines.back(), "Zapis zestawu nastaw 1: OK");
  }
}

// Chunk sizes expected for one GLOBAL setup.
struct TChunkCase {
  const char* globals;
  uint16_t claimedLength;  // 0: what the read stored
  std::vector<uint8_t> chunks;
};

TEST_P(KivProtocol, WriteChunks)
{
  // No request carries more than 123 registers, whatever the step: ZNS_SIZE=256 with step 125 or 0
  // gives 123, 123 and 10 (256 registers), and a claimed length of 1000 bytes is cut to the same
  // 256 registers. A step of 0 or below sends the 119-register default set in one request.
  const TChunkCase cases[] = {
      {"ZNS_SEND_STEP=50", 0, {50, 50, 19}},
      {"ZNS_SEND_STEP=0", 0, {119}},
      {"ZNS_SEND_STEP=-5", 0, {119}},
      {"ZNS_SIZE=256\nZNS_SEND_STEP=125", 0, {123, 123, 10}},
      {"ZNS_SIZE=256\nZNS_SEND_STEP=0", 0, {123, 123, 10}},
      {"ZNS_SEND_STEP=125", 1000, {123, 123, 10}},  // a document that claims too much
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.globals);
    Start(c.globals);
    Kiv.SetKivType(1);
    for (size_t i = 0; i < 512; ++i)
      Kiv.GetZnsData(1)[i] = uint8_t(i ^ 0x5A);
    Kiv.SetZnsSize(1, c.claimedLength ? c.claimedLength : uint16_t(2 * Kiv.Defs().ZNS_SIZE));
    Device.Requests.clear();
    std::fill(Device.Sets.begin(), Device.Sets.end(), uint8_t(0));
    ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
    std::vector<uint8_t> counts;
    size_t registers = 0;
    // Register 2177 as sent; each request must start where the previous one ended.
    uint16_t wire = 2176;
    for (const auto& r : Device.Requests) {
      ASSERT_EQ(r[0], 16);
      EXPECT_EQ((r[1] << 8) | r[2], wire);
      counts.push_back(r[4]);
      wire = uint16_t(wire + r[4]);
      registers += r[4];
    }
    EXPECT_EQ(counts, c.chunks);
    // The device's set 1 must equal the first 2 × registers document bytes.
    EXPECT_TRUE(std::equal(Kiv.GetZnsData(1), Kiv.GetZnsData(1) + 2 * registers, Device.Set(1).begin()));
  }
}

TEST_P(KivProtocol, CancelDoesNotCutASetWrite)
{
  StartWithSet1InThreeChunks();
  // Cancel is called on every request of the write; the write still sends all three blocks, and no
  // cancellation is left pending.
  Device.OnRequest = [this](unsigned) { Kiv.Cancel(); };
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  EXPECT_EQ(Memo.Lines.back(), "Zapis zestawu nastaw 1: OK");
  EXPECT_EQ(Device.RequestCount(), 3u);
  EXPECT_TRUE(std::equal(Kiv.GetZnsData(1), Kiv.GetZnsData(1) + 238, Device.Set(1).begin()));
  EXPECT_FALSE(Kiv.Cancelled());
}

TEST_P(KivProtocol, SetSizeOutsideTheFieldSendsNothing)
{
  // Sizes of 300, 0 and -1 are all refused before any set request: only the identification is
  // sent, the read and the write both end Aborted, and both sets stay prefilled.
  for (const char* globals : {"ZNS_SIZE=300", "ZNS_SIZE=0", "ZNS_SIZE=-1"}) {
    SCOPED_TRACE(globals);
    Start(globals);
    Memo.Lines.clear();
    Device.Requests.clear();
    PrefillSets();
    ASSERT_TRUE(Kiv.ReadFromKIV());
    // Nothing was sent, so nobody failed to answer; the read ends there.
    EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, BAD_SIZE_READ}));
    EXPECT_TRUE(Kiv.Aborted());
    ExpectSetUntouched(1, 0x11);
    ExpectSetUntouched(2, 0x22);
    Memo.Lines.clear();
    ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 2));
    EXPECT_EQ(Memo.Lines,
              (TLines{"Zapis zestawu nastaw 1 do 2: nie wysłano (nieprawidłowy rozmiar zestawu)"_cp}));
    EXPECT_TRUE(Kiv.Aborted());
    EXPECT_EQ(Device.RequestCount(), 1u);  // the identification only
  }
}

TEST_P(KivProtocol, UnknownModelReadsNoSet)
{
  // An identification of an unknown model gives type 0; the ident line ends in "?" and no set size
  // is known, so set reads and writes are refused as for a bad size.
  Device.Ident = "X9";
  PrefillSets();
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines, (TLines{"Identyfikacja automatu:?", BAD_SIZE_READ}));
  EXPECT_TRUE(Kiv.Aborted());
  EXPECT_EQ(Kiv.GetIdent(), "X9");
  EXPECT_EQ(Kiv.GetKivType(), 0);
  ExpectSetUntouched(1, 0x11);
  ExpectSetUntouched(2, 0x22);
  EXPECT_EQ(Device.RequestCount(), 1u);
  // A write of that document is refused the same way.
  Memo.Lines.clear();
  Kiv.SetZnsSize(1, 238);
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  EXPECT_EQ(Memo.Lines, (TLines{"Zapis zestawu nastaw 1: nie wysłano (nieprawidłowy rozmiar zestawu)"_cp}));
  EXPECT_TRUE(Kiv.Aborted());
  EXPECT_EQ(Device.RequestCount(), 1u);
}

// A controller may answer its last event page with fewer registers than asked: those bytes
// are kept and the next page is asked for, without a retry.
TEST_P(KivProtocol, ShortEventPageIsKept)
{
  Device.Events.resize(600);
  // 600 bytes fill pages 4001 and 4002 (500 bytes) and put 100 bytes in page 4003, padded to 250
  // and sent 2 short: 250 + 250 + 248 = 748 bytes kept.
  Fault("short@page4003/5");  // page 3, padded to 250 bytes by the controller, comes 2 bytes short
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Device.FaultsPlayed(), 1u);
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, SET1_OK, SET2_OK, EvLine(748), "Znacznik końca"_cp}));
  EXPECT_FALSE(Kiv.Aborted());
  std::vector<uint8_t> want = Device.Events;
  want.resize(748);
  EXPECT_EQ(KivEvents(), want);
  // Pages 1 to 3 and the exception page after them: the short page was not asked again.
  EXPECT_EQ(Device.RequestCount(), 3u + 4u);
}

TEST_P(KivProtocol, EventRegisterStopsAtTheGatheringLimit)
{
  // Pages 4001 to 4100 are allowed, but gathering stops after 41 pages: the line reports 41 × 250
  // = 10250 bytes while the document keeps 10240.
  Start("EV_BUF_LAST_REG=4100");
  Device.Events.resize(12000);
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines.back(), EvLine(10250));
  EXPECT_EQ(Kiv.GetEvRegSize(), 10240);
  EXPECT_TRUE(std::equal(Device.Events.begin(), Device.Events.begin() + 10240, Kiv.GetEvRegData()));
  EXPECT_EQ(Device.RequestCount(), 3u + 41u);
}

TEST_P(KivProtocol, ShowAllEventsStopsAtTheEndMarker)
{
  TReadOptions o = Kiv.GetReadOptions();
  o[ReadOption::ShowAllEvents] = 1;
  Kiv.SetReadOptions(o);
  // A register of skip records only: the end marker sits in the third page.
  Device.Events.assign(2000, 0);
  for (size_t at = 0; at + 4 <= 600; at += 4) {
    Device.Events[at] = EventCode::Skip;
    Device.Events[at + 1] = 2;
  }
  Device.Events[600] = EventCode::Skip;
  Device.Events[601] = EventCode::SkipEndMarker;
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Kiv.GetEvRegSize(), 750);
  EXPECT_EQ(Device.RequestCount(), 3u + 3u);
}

TEST_P(KivProtocol, CancelWhileASetIsRead)
{
  PrefillSets();
  // The user presses cancel while set 2's request waits for its reply.
  Device.OnRequest = [this](unsigned index) {
    if (index == 2)
      Kiv.Cancel();
  };
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines,
            (TLines{IDENT_OK, SET1_OK, "Odczyt zestawu nastaw 2: Odczyt anulowany", "Odczyt anulowany"}));
  // No '2' or 'E', but the all-done callback still fires after a cancel.
  EXPECT_EQ(Events, "B1A");
  ExpectSetUntouched(2, 0x22);
  EXPECT_EQ(Kiv.GetEvRegSize(), 0);
}

TEST_P(KivProtocol, CancelBetweenSteps)
{
  // Cancelling from set 1's callback stops the read before set 2's request is sent: two requests
  // in all.
  Kiv.OnCompleteZestawNastaw1 = [](TKiv& k) { k.Cancel(); };
  ASSERT_TRUE(Kiv.ReadFromKIV());
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, SET1_OK, "Odczyt anulowany"}));
  EXPECT_EQ(Device.RequestCount(), 2u);
}

TEST_P(KivProtocol, OneBusyGuardForEveryDocument)
{
  // A second document on the same link, given a set 1 of 238 bytes, so its write would otherwise
  // have data to send.
  TKiv other;
  other.SetLink(&Link);
  other.SetInstallDir(Defs->Path());
  TStringsMemo otherMemo;
  other.SetMessageMemo(&otherMemo);
  other.SetZnsSize(1, 238);
  int checks = 0;
  TCommSettings changed = Link.Settings();
  changed.TimeSilence = 1;
  // Each refusal says in the other document's memo that nothing was sent.
  const auto refusedEverywhere = [&] {
    ++checks;
    otherMemo.Lines.clear();
    EXPECT_TRUE(Link.Busy());
    EXPECT_FALSE(other.ReadFromKIV());
    EXPECT_FALSE(other.ReadEvReg());
    EXPECT_FALSE(other.WriteZestawNastaw(1, 2));
    EXPECT_FALSE(Link.SetSettings(changed));
    EXPECT_EQ(otherMemo.Lines, (TLines{"Identyfikacja automatu: nie wysłano (łącze zajęte)"_cp,
                                       "Odczyt rejestru zdarzeń: nie wysłano (łącze zajęte)"_cp,
                                       "Zapis zestawu nastaw 1 do 2: nie wysłano (łącze zajęte)"_cp}));
  };
  Kiv.OnCompleteZestawNastaw1 = [&](TKiv& k) {
    EXPECT_TRUE(k.IsReading());
    refusedEverywhere();
  };
  ASSERT_TRUE(Kiv.ReadFromKIV());
  // During a set write too, seen from the pump as a window's handler would be.
  Kiv.OnCompleteZestawNastaw1 = nullptr;
  bool sawWriting = false;
  // Pump handlers run while a write waits for replies; the check runs once, on the first pump seen
  // during the write.
  Pump.OnPump = [&] {
    if (Kiv.IsWriting() && !sawWriting) {
      sawWriting = true;
      EXPECT_FALSE(Kiv.IsReading());
      refusedEverywhere();
    }
  };
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  Pump.OnPump = nullptr;
  EXPECT_TRUE(sawWriting);
  EXPECT_GE(checks, 2);
  EXPECT_FALSE(Link.Busy());
  // Once the write has ended, the settings change and the other document's read both go through.
  EXPECT_TRUE(Link.SetSettings(changed));
  EXPECT_TRUE(other.ReadFromKIV());
}

// The document that holds the link cannot start a second read or a write inside its own
// (from a handler run by the pump): it would reuse the request frame of the one under way.
TEST_P(KivProtocol, NoSecondReadOrWriteInsideTheSameDocument)
{
  ASSERT_TRUE(Kiv.ReadFromKIV());
  Memo.Lines.clear();
  Device.Requests.clear();
  int tries = 0;
  bool nested = false;
  // Up to three nested attempts, one at a time, while the document is busy; each must return false
  // without sending anything.
  Pump.OnPump = [&] {
    if (nested || tries >= 3 || !Kiv.IsBusy())
      return;
    nested = true;
    ++tries;
    EXPECT_FALSE(Kiv.WriteZestawNastaw(1, 1));
    EXPECT_FALSE(Kiv.ReadFromKIV());
    EXPECT_FALSE(Kiv.ReadEvReg());
    nested = false;
  };
  ASSERT_TRUE(Kiv.ReadFromKIV());
  Pump.OnPump = nullptr;
  EXPECT_EQ(tries, 3);
  EXPECT_EQ(Memo.Lines, (TLines{IDENT_OK, SET1_OK, SET2_OK, EvLine(8000)}));
  // Only the 35 function 3 requests of the outer read reach the device.
  EXPECT_EQ(Device.RequestCount(), 35u);
  for (const auto& r : Device.Requests)
    EXPECT_EQ(r[0], 3);
  EXPECT_EQ(KivEvents(), Device.Events);
}

TEST_P(KivProtocol, TracingDumpsFramesAndTypesProgressDots)
{
  Kiv.TraceMessages = true;
  // With tracing, the lines are the provisional ident line, "Send:", the request dump, "Receive:",
  // the reply dump and then the final ident line.
  Kiv.Identify();
  ASSERT_GE(Memo.Lines.size(), 6u);
  EXPECT_EQ(Memo.Lines[0], "Identyfikacja automatu:");
  EXPECT_EQ(Memo.Lines[1], "Send:");
  const std::span<const uint8_t> req = Kiv.Request();
  std::string dump;
  for (uint8_t b : req)
    dump += IntToHex(b, 2) + " ";
  EXPECT_EQ(Memo.Lines[2], dump);
  // Address 0x1F, function 3, register 3705 as 0x0E78, 8 registers.
  EXPECT_EQ(dump.substr(0, 18), "1F 03 0E 78 00 08 ");
  EXPECT_EQ(Memo.Lines[3], "Receive:");
  // Each byte takes three characters ("XX "), and the dump breaks after 16 bytes, so a 21-byte
  // reply fills 48 and 15 characters.
  EXPECT_EQ(Memo.Lines[4].size(), 16u * 3);  // 21 bytes: 16 on the first line
  EXPECT_EQ(Memo.Lines[5].size(), 5u * 3);
  EXPECT_EQ(Memo.Lines[6], IDENT_OK);  // the provisional line stays

  // A write of three chunks: each dot joins the last line, which is a dump line here.
  Start("ZNS_SEND_STEP=50");
  Kiv.TraceMessages = true;
  Kiv.SetKivType(1);
  Kiv.SetZnsSize(1, 238);
  Memo.Lines.clear();
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  int dots = 0;
  for (const auto& l : Memo.Lines)
    if (!l.empty() && l.back() == '.')
      ++dots;
  EXPECT_EQ(dots, 3);
  EXPECT_EQ(Memo.Lines.back(), "Zapis zestawu nastaw 1: OK");

  // Without tracing the dots sit on the provisional line and go with it.
  Kiv.TraceMessages = false;
  Memo.Lines.clear();
  ASSERT_TRUE(Kiv.WriteZestawNastaw(1, 1));
  // Without tracing, the provisional line and its dots are replaced by the single final line.
  EXPECT_EQ(Memo.Lines, TLines{"Zapis zestawu nastaw 1: OK"});
}

// Each TEST_P runs once per transport, named by TransportName.
INSTANTIATE_TEST_SUITE_P(Transports, KivProtocol, ::testing::Values(TTransport::Rtu, TTransport::Tcp),
                         TransportName);

// --- Without a link ---------------------------------------------------------------------

TEST(KivProtocolMemo, TrimmingRule)
{
  TKiv kiv;
  // Also checks that a document without a memo takes a message without failing.
  kiv.AddMessage("nobody listens");  // no memo: nothing happens
  TStringsMemo memo;
  kiv.SetMessageMemo(&memo);
  struct TCase {
    size_t before, after;
  };
  // Nothing is cut up to 2001 lines; adding to more than 2000 keeps the last 999 old lines plus
  // the new one. From 5000 lines, for example, "4001" to "4999" remain, followed by "new": 1000
  // lines.
  const TCase cases[] = {{0, 1}, {1999, 2000}, {2000, 2001}, {2001, 1000}, {5000, 1000}};
  for (const auto& c : cases) {
    memo.Lines.clear();
    for (size_t i = 0; i < c.before; ++i)
      memo.Lines.push_back(std::to_string(i));
    kiv.AddMessage("new");
    EXPECT_EQ(memo.Lines.size(), c.after) << c.before;
    EXPECT_EQ(memo.Lines.back(), "new");
    if (c.before > 2000) {
      EXPECT_EQ(memo.Lines.front(), std::to_string(c.before - 999));
    }
  }
  memo.Lines.clear();
  // Deleting from an empty memo leaves it empty, and typing at the end of an empty memo starts a
  // first line.
  kiv.DeleteLastMessage();
  EXPECT_TRUE(memo.Lines.empty());
  memo.TypeAtEnd(".");
  EXPECT_EQ(memo.Lines, TLines{"."});
}

TEST(KivProtocolMemo, NoLinkNoRead)
{
  TKiv kiv;
  TStringsMemo memo;
  kiv.SetMessageMemo(&memo);
  int fired = 0;
  kiv.OnCompleteAll = [&](TKiv&) { ++fired; };
  // Without a link, both calls return false, fire no callback and write no memo line.
  EXPECT_FALSE(kiv.ReadFromKIV());
  EXPECT_FALSE(kiv.WriteZestawNastaw(1, 1));
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(memo.Lines.empty());
}

// One buffer handed to EvRegHasEnd and whether it must report an end.
struct TEndCase {
  const char* name;
  std::vector<uint8_t> data;
  bool end;
};

TEST(KivProtocolEvReg, EndOfRegister)
{
  TKiv kiv;
  kiv.SetKivType(1);
  // The codes are found in the model's own table, so the test does not depend on which codes type
  // 1 defines.
  const auto table = std::span<const uint8_t, EVENT_KIND_TABLE_SIZE>(kiv.EventKinds());
  // A defined plain code and an undefined one, found in the model's table.
  uint8_t plain = 0, undefined = 0;
  size_t plainLength = 0;
  for (int c = 0; c < 256; ++c) {
    const uint8_t code = uint8_t(c);
    // The first code with a length of at least 2 that is not a skip kind, and the first code with
    // length 0; the nonzero check works only because 0 doubles as "not found".
    if (!plainLength && EvLength(table, code) >= 2 && EvKind(table, code) != EventDecoderKind::Skip) {
      plain = code;
      plainLength = EvLength(table, code);
    }
    if (!undefined && EvLength(table, code) == 0)
      undefined = code;
  }
  ASSERT_GT(plainLength, 0u);
  ASSERT_NE(undefined, 0);
  std::vector<uint8_t> twoPlain(2 * plainLength, 0);
  twoPlain[0] = plain;
  twoPlain[plainLength] = plain;
  std::vector<uint8_t> plainThenUndefined(plainLength + 2, 0);
  plainThenUndefined[0] = plain;
  plainThenUndefined[plainLength] = undefined;
  // An end is found at an undefined code where a record starts, or at a skip end marker followed
  // by at least one more byte. Empty data, an end marker in the last two bytes, a skip running
  // past the data and records that exactly fill it give no end.
  const TEndCase cases[] = {
      {"empty", {}, false},
      {"undefined code", {undefined, 0}, true},
      {"undefined code alone", {undefined}, true},
      {"end marker", {EventCode::Skip, EventCode::SkipEndMarker, 0}, true},
      {"end marker at the very end", {EventCode::Skip, EventCode::SkipEndMarker}, false},
      {"skip then end marker",
       {EventCode::Skip, 1, 0xAA, EventCode::Skip, EventCode::SkipEndMarker, 0},
       true},
      {"skip past the data", {EventCode::Skip, 200, 0, 0}, false},
      {"records that fill the data", twoPlain, false},
      {"record, then an undefined code", plainThenUndefined, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kiv.EvRegHasEnd(c.data), c.end) << c.name;
}

}  // namespace
