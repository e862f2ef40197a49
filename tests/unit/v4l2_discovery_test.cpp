/*
 * Tests of camera discovery through V4l2NodeAccess, the interface discovery uses to list video
 * nodes, query a node's capabilities, ask whether this user is denied a node, and read a node's
 * kernel name without opening it. FakeNodes answers from maps each test fills in, and the tests
 * check the entries returned by discoverV4l2Cameras, discoverDeniedV4l2Nodes and nodesNamed. The
 * later tests run SystemV4l2Nodes over a temporary folder of plain files, V4l2CameraSystem over an
 * empty folder, and V4l2Capture on a path that does not exist.
 */
#include "camera/v4l2_discovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "camera/v4l2_capture.h"
#include "tests/unit/temp_folder.h"

namespace {

// At most sizeof card bytes are copied, so a 32-byte name leaves no terminating zero. The whole
// device also claims metadata capture and V4L2_CAP_DEVICE_CAPS, so only device_caps can tell a
// capture node from a metadata node.
v4l2_capability nodeCapability(const std::string& card, std::uint32_t deviceCaps) {
  v4l2_capability capability{};
  std::memcpy(capability.card, card.data(), std::min(card.size(), sizeof capability.card));
  capability.capabilities = deviceCaps | V4L2_CAP_DEVICE_CAPS | V4L2_CAP_META_CAPTURE;
  capability.device_caps = deviceCaps;
  return capability;
}

// Nodes as a test describes them; a node mapped to nullopt cannot be opened.
class FakeNodes final : public V4l2NodeAccess {
 public:
  // std::map orders the paths as strings, so "/dev/video10" sorts before "/dev/video9", and the
  // list is then reversed. Expected results come back in node number order, so discovery must sort
  // by number itself.
  std::vector<std::string> listVideoNodes() override {
    std::vector<std::string> paths;
    for (const auto& [path, capability] : nodes) paths.push_back(path);
    std::reverse(paths.begin(), paths.end());  // whatever order the directory gives
    return paths;
  }
  // Every query counts as an opening, so a test can prove no node was opened. map::at throws for a
  // path the test did not describe.
  std::optional<v4l2_capability> queryCapability(const std::string& path) override {
    ++opened;
    return nodes.at(path);
  }
  // The map of denied nodes' names doubles as the set of denied nodes.
  bool accessDenied(const std::string& path) override { return kernelNamesOfDenied.count(path) != 0; }
  // Looks in kernelNames first, then in the denied nodes' names; a node in neither throws from at.
  std::string nameWithoutOpening(const std::string& path) override {
    const auto named = kernelNames.find(path);
    return named != kernelNames.end() ? named->second : kernelNamesOfDenied.at(path);
  }

  std::map<std::string, std::optional<v4l2_capability>> nodes;
  std::map<std::string, std::string> kernelNamesOfDenied;  // nodes this user may not open
  std::map<std::string, std::string> kernelNames;          // of the others, where sysfs has them
  int opened = 0;
};

// These helpers and paths below keep entry order, so comparing with a vector checks order as well
// as content.
std::vector<std::string> names(const std::vector<CameraEntry>& entries) {
  std::vector<std::string> result;
  result.reserve(entries.size());
  for (const auto& entry : entries) result.push_back(entry.name);
  return result;
}

std::vector<std::string> paths(const std::vector<CameraEntry>& entries) {
  std::vector<std::string> result;
  result.reserve(entries.size());
  for (const auto& entry : entries) result.push_back(entry.devicePath);
  return result;
}

}  // namespace

// Expected: video0, video9, video10 and video12. video1 is metadata only, video2 gives no answer,
// and video13 is output only. Card names come back byte for byte, the leading space and the empty
// name included.
TEST(V4l2Discovery, ListsCaptureNodesInNodeNumberOrderWithTheirCardNames) {
  FakeNodes fake;
  fake.nodes["/dev/video0"] =
      nodeCapability("Integrated Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING);
  fake.nodes["/dev/video1"] =
      nodeCapability("Integrated Camera", V4L2_CAP_META_CAPTURE);  // UVC metadata node
  fake.nodes["/dev/video2"] = std::nullopt;                        // cannot be opened
  fake.nodes["/dev/video9"] = nodeCapability(" USB CAMERA KTR", V4L2_CAP_VIDEO_CAPTURE);
  fake.nodes["/dev/video10"] = nodeCapability("vexa4.0", V4L2_CAP_VIDEO_CAPTURE);
  fake.nodes["/dev/video12"] = nodeCapability("", V4L2_CAP_VIDEO_CAPTURE);
  fake.nodes["/dev/video13"] = nodeCapability("output only", V4L2_CAP_VIDEO_OUTPUT);

  const auto entries = discoverV4l2Cameras(fake);

  EXPECT_EQ(names(entries),
            (std::vector<std::string>{"Integrated Camera", " USB CAMERA KTR", "vexa4.0", ""}));
  EXPECT_EQ(paths(entries),
            (std::vector<std::string>{"/dev/video0", "/dev/video9", "/dev/video10", "/dev/video12"}));
}

// Only nodes listed in kernelNamesOfDenied are reported, 4 before 11, though the map holds 11
// first. video2 fails to open without being denied, so it is in neither list.
TEST(V4l2Discovery, NodesThisUserMayNotOpenAreListedApartWithTheKernelsNames) {
  FakeNodes fake;
  fake.nodes["/dev/video0"] = nodeCapability("Integrated Camera", V4L2_CAP_VIDEO_CAPTURE);
  fake.nodes["/dev/video4"] = std::nullopt;
  fake.nodes["/dev/video11"] = std::nullopt;
  fake.nodes["/dev/video2"] = std::nullopt;  // cannot be opened for another reason
  fake.kernelNamesOfDenied = {{"/dev/video11", "vexa4.0"}, {"/dev/video4", " USB CAMERA KTR"}};

  const auto denied = discoverDeniedV4l2Nodes(fake);

  EXPECT_EQ(names(denied), (std::vector<std::string>{" USB CAMERA KTR", "vexa4.0"}));
  EXPECT_EQ(paths(denied), (std::vector<std::string>{"/dev/video4", "/dev/video11"}));
  // Denied nodes are not offered as cameras either.
  EXPECT_EQ(names(discoverV4l2Cameras(fake)), (std::vector<std::string>{"Integrated Camera"}));
}

// These capabilities lack V4L2_CAP_DEVICE_CAPS and device_caps is 0. The capture bit in
// capabilities must still make the node a camera.
TEST(V4l2Discovery, UsesTheWholeDeviceCapabilitiesWhenTheDriverHasNoDeviceCaps) {
  FakeNodes fake;
  v4l2_capability old{};
  std::memcpy(old.card, "old", 3);
  old.capabilities = V4L2_CAP_VIDEO_CAPTURE;
  old.device_caps = 0;  // not filled in by drivers that predate it
  fake.nodes["/dev/video0"] = old;

  EXPECT_EQ(names(discoverV4l2Cameras(fake)), (std::vector<std::string>{"old"}));
}

TEST(V4l2Discovery, ACardNameFillingTheWholeFieldEndsAtTheField) {
  FakeNodes fake;
  v4l2_capability full = nodeCapability(std::string(32, 'A'), V4L2_CAP_VIDEO_CAPTURE);
  // bus_info follows card in the struct. The name is expected as exactly 32 A's, so reading it
  // stops at the field's end, not at the next zero byte.
  std::memcpy(full.bus_info, "usb-0000", 8);  // what comes right after the card field
  fake.nodes["/dev/video0"] = full;

  EXPECT_EQ(names(discoverV4l2Cameras(fake)), (std::vector<std::string>{std::string(32, 'A')}));
}

TEST(SystemV4l2Nodes, ListsOnlyVideoNodesAndSkipsWhatCannotBeQueried) {
  // The process id keeps runs of this test in parallel processes out of each other's folder.
  const auto directory =
      std::filesystem::temp_directory_path() / ("varnix-nodes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  // Only "video" followed by digits alone is expected in the list; bare "video", "videoA",
  // "video1x", "vbi0" and "media0" are not.
  for (const char* name : {"video0", "video12", "video", "videoA", "video1x", "vbi0", "media0"})
    std::ofstream(directory / name) << "not a device";

  SystemV4l2Nodes nodes(directory.string());
  auto listed = nodes.listVideoNodes();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{(directory / "video0").string(), (directory / "video12").string()}));
  // A plain file answers no VIDIOC_QUERYCAP.
  EXPECT_FALSE(nodes.queryCapability((directory / "video0").string()));
  // With no node answering, discovery finds no camera and reports no failure.
  EXPECT_TRUE(discoverV4l2Cameras(nodes).empty());

  std::filesystem::remove_all(directory);
  // A folder that no longer exists lists as empty instead of failing.
  EXPECT_TRUE(SystemV4l2Nodes(directory.string()).listVideoNodes().empty());
}

TEST(V4l2CameraSystem, FindsNoCameraWithoutVideoNodes) {
  const TempFolder noNodes;
  ASSERT_TRUE(std::filesystem::is_directory(noNodes.path()));

  // TempFolder gives an existing, empty folder; a camera system over it enumerates no device.
  EXPECT_TRUE(V4l2CameraSystem(std::make_unique<SystemV4l2Nodes>(noNodes.path().string()))
                  .enumerateDevices()
                  .empty());
}

// Opening a missing node fails, no controls are offered, and read empties the Mat it is given,
// though it held a 4x4 picture before.
TEST(V4l2Capture, ANodeThatCannotBeOpenedFailsWithoutAFrame) {
  V4l2Capture capture("/dev/video-that-does-not-exist");
  EXPECT_FALSE(capture.open());
  EXPECT_FALSE(capture.isOpened());
  EXPECT_EQ(capture.controls(), nullptr);
  cv::Mat frame(4, 4, CV_8UC3);
  EXPECT_FALSE(capture.read(frame));
  EXPECT_TRUE(frame.empty());
  capture.release();
}

// nodesNamed matches kernel names through nameWithoutOpening. opened staying 0 shows no capability
// was queried. Both nodes carrying the name come back, in number order.
TEST(V4l2Discovery, FindsAReturningCameraByItsKernelNameWithoutOpeningAnyNode) {
  FakeNodes fake;
  for (const char* path : {"/dev/video0", "/dev/video1", "/dev/video2", "/dev/video10"})
    fake.nodes[path] = std::nullopt;
  fake.kernelNames = {{"/dev/video0", "Integrated Webcam"},
                      {"/dev/video1", "Integrated Webcam"},
                      {"/dev/video2", "vexa2"},  // back under a new number, with its metadata node
                      {"/dev/video10", "vexa2"}};
  EXPECT_EQ(nodesNamed(fake, "vexa2"), (std::vector<std::string>{"/dev/video2", "/dev/video10"}));
  EXPECT_TRUE(nodesNamed(fake, "vexa3").empty());
  EXPECT_TRUE(nodesNamed(fake, " vexa2").empty());  // names are compared byte for byte
  EXPECT_EQ(fake.opened, 0);
}
