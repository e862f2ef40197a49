#pragma once

// Runs one scenario of uvc_scenarios in a process of its own with the
// user-space camera (libfakeuvc.so) preloaded and set up by FAKEUVC_*
// settings, in a fresh folder, and gives what it printed and what the camera
// logged.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace uvc_test {

struct Outcome {
  int exitCode = -1;
  std::string output;
  std::string log;  // the device's own log: s_fmt and dqbuf lines
};

inline std::string readAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs one scenario with the user-space camera under it, set up by the given
// FAKEUVC_* settings; gives up (and fails) after two minutes.
inline Outcome runScenario(const std::string& scenario, const std::map<std::string, std::string>& settings) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("varnix-uvc-" + std::to_string(::getpid()) + "-" + scenario);
  std::filesystem::create_directories(folder);
  const std::string logPath = (folder / "device.log").string();

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("FAKEUVC_", 0) != 0 && text.rfind("LD_PRELOAD=", 0) != 0 &&
        text.rfind("ASAN_OPTIONS=", 0) != 0)
      environment.push_back(text);
  }
  environment.push_back(std::string("LD_PRELOAD=") + FAKEUVC_LIBRARY);
  // The camera library is not built with the sanitizers; they would refuse
  // to start with it loaded first.
  std::string asanOptions = "ASAN_OPTIONS=";
  if (const char* asan = std::getenv("ASAN_OPTIONS")) asanOptions.append(asan).append(":");
  environment.push_back(asanOptions.append("verify_asan_link_order=0"));
  environment.push_back("FAKEUVC_LOG=" + logPath);
  environment.push_back("QT_QPA_PLATFORM=offscreen");
  for (const auto& [name, value] : settings)
    environment.push_back(std::string(name).append("=").append(value));

  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = UVC_SCENARIOS;
  std::vector<char*> argv = {program.data(), const_cast<char*>(scenario.c_str()), nullptr};

  int output[2] = {-1, -1};
  if (::pipe2(output, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    ::chdir(folder.c_str());
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  char buffer[4096];
  for (;;) {
    pollfd readable{output[0], POLLIN, 0};
    if (::poll(&readable, 1, 1000) > 0) {
      const ssize_t length = ::read(output[0], buffer, sizeof buffer);
      if (length <= 0) break;
      outcome.output.append(buffer, static_cast<std::size_t>(length));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      outcome.output += "\n(killed after two minutes)";
      break;
    }
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  outcome.log = readAll(logPath);
  std::filesystem::remove_all(folder);
  return outcome;
}

// The formats the program asked the device for, in order.
inline std::vector<std::string> formatsSet(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("s_fmt ", 0) == 0) lines.push_back(line.substr(6));
  return lines;
}

}  // namespace uvc_test
