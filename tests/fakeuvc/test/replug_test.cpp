// A camera that comes back after each unplug (FAKEUVC_FAULT=unplug:2,
// replug:300), found again the way the program finds it: by listing the
// node's directory and reading each node's sysfs name. Runs with
// FAKEUVC_NODE=<a folder of its own>/video0, FAKEUVC_CARD=vexa4.0 and
// FAKEUVC_LOG set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "fault_setting.h"
#include "log_file.h"
#include "v4l2_client.h"

using client::fourcc;
using client::Node;

namespace {

constexpr auto replugDelay = std::chrono::milliseconds(300);
constexpr const char* card = "vexa4.0";

std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[256] = {};
  const ssize_t length = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::filesystem::path nodeDirectory() {
  return std::filesystem::path(client::nodePath()).parent_path();
}

// The camera's node, as the program looks for it.
std::optional<std::string> findCamera() {
  for (const auto& entry : std::filesystem::directory_iterator(nodeDirectory())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0 &&
        readFile("/sys/class/video4linux/" + name + "/name") == std::string(card) + "\n")
      return entry.path().string();
  }
  return std::nullopt;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// A descriptor of a camera that is gone: every request fails with ENODEV,
// poll reports an error and a hang-up, and nothing maps.
void expectDead(const Node& camera) {
  v4l2_capability capability{};
  EXPECT_EQ(camera.call(VIDIOC_QUERYCAP, &capability), ENODEV);
  pollfd entry{camera.fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, 0), 1);
  EXPECT_EQ(entry.revents & (POLLERR | POLLHUP), POLLERR | POLLHUP);
  EXPECT_EQ(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, camera.fd(), 0), MAP_FAILED);
}

// A camera just plugged in: the start format, controls at their defaults.
void expectFresh(const Node& camera) {
  const v4l2_pix_format pix = camera.format().fmt.pix;
  EXPECT_EQ(client::fourccText(pix.pixelformat), "MJPG");
  EXPECT_EQ(pix.width, 640u);
  v4l2_control brightness{V4L2_CID_BRIGHTNESS, 1};
  ASSERT_EQ(camera.call(VIDIOC_G_CTRL, &brightness), 0);
  EXPECT_EQ(brightness.value, 0);
}

enum class LeftOpen { Nothing, Descriptor, Mapping };

struct Cycle {
  const char* name;
  LeftOpen left;  // of the camera, when it comes back
  const char* from;
  const char* backAs;
};

}  // namespace

TEST(FaultReplug, TheCameraComesBackAsTheFirstFreeNode) {
  if (!faultIs("unplug:2,replug:300")) GTEST_SKIP() << "needs FAKEUVC_FAULT=unplug:2,replug:300";
  const LogTail log;
  ASSERT_TRUE(log.configured()) << "needs FAKEUVC_LOG";
  const std::string directory = nodeDirectory().string();

  const Cycle cycles[] = {
      {"all released", LeftOpen::Nothing, "video0", "video0"},
      {"a descriptor left open", LeftOpen::Descriptor, "video0", "video1"},
      {"all released, from the next node", LeftOpen::Nothing, "video1", "video0"},
      {"a mapping left", LeftOpen::Mapping, "video0", "video1"},
  };
  for (const Cycle& cycle : cycles) {
    SCOPED_TRACE(cycle.name);
    const std::string from = directory + "/" + cycle.from;
    ASSERT_EQ(findCamera(), from);
    auto camera = std::make_unique<Node>(from);
    ASSERT_TRUE(camera->isOpen());
    expectFresh(*camera);
    v4l2_control brightness{V4L2_CID_BRIGHTNESS, 20};
    ASSERT_EQ(camera->call(VIDIOC_S_CTRL, &brightness), 0);

    // The second frame is the last.
    auto buffers = client::startStream(*camera, fourcc("MJPG"), 1280, 720, 2);
    ASSERT_TRUE(buffers);
    const auto first = client::nextFrame(*camera);
    ASSERT_TRUE(first);
    ASSERT_EQ(camera->queue(first->index), 0);
    const auto beforeLast = std::chrono::steady_clock::now();
    ASSERT_TRUE(client::nextFrame(*camera));
    expectDead(*camera);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(findCamera(), std::nullopt);

    std::unique_ptr<Node> leftCamera;
    std::unique_ptr<client::MappedBuffers> leftBuffers;
    if (cycle.left == LeftOpen::Descriptor) leftCamera = std::move(camera);
    if (cycle.left == LeftOpen::Mapping) leftBuffers = std::move(buffers);
    buffers.reset();
    camera.reset();

    std::optional<std::string> back;
    for (int wait = 0; wait < 1000 && !back; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      back = findCamera();
    }
    ASSERT_TRUE(back) << "the camera did not come back";
    EXPECT_GE(std::chrono::steady_clock::now() - beforeLast, replugDelay);
    const std::string backAs = directory + "/" + cycle.backAs;
    EXPECT_EQ(*back, backAs);
    EXPECT_TRUE(exists(backAs));
    if (backAs != from) {
      EXPECT_FALSE(exists(from));
    }
    const std::string number = std::string(cycle.backAs).substr(5);
    EXPECT_NE(readFile("/sys/dev/char/81:" + number + "/uevent").find("DEVNAME=" + std::string(cycle.backAs)),
              std::string::npos);
    // What was left of the camera before stays dead.
    if (leftCamera) expectDead(*leftCamera);
  }

  // The new camera streams.
  const auto path = findCamera();
  ASSERT_TRUE(path);
  const Node camera(*path);
  expectFresh(camera);
  const auto buffers = client::startStream(camera, fourcc("MJPG"), 640, 480, 2);
  ASSERT_TRUE(buffers);
  EXPECT_TRUE(client::nextFrame(camera));

  EXPECT_EQ(log.lines("unplug").size(), 4u);
  EXPECT_EQ(log.lines("replug"),
            (std::vector<std::string>{"replug " + directory + "/video0", "replug " + directory + "/video1",
                                      "replug " + directory + "/video0", "replug " + directory + "/video1"}));
}
