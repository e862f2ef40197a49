#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

struct statx;

namespace fakeuvc::node {

// The node's number is that of FAKEUVC_NODE's name ("video5" is 5, a name
// without digits is 0) until the camera comes back after an unplug as
// another node: the same name with the new number, in the same directory.

// True when `path`, relative to `dirfd` (AT_FDCWD for the working
// directory), names the node: its exact path, or any spelling that reaches
// the node's directory under the node's name. Cheap for every other name,
// as it runs on every open and stat of the process.
bool named(int dirfd, const char* path);

// The text of a sysfs file of the node that the fake serves, while it is
// plugged in: /sys/dev/char/81:N/uevent, where tools look up what kind of
// device a node is, and /sys/class/video4linux/videoN/name, which anyone may
// read even when the node itself is closed to them. nullopt for any other
// path.
std::optional<std::string> sysfsText(const char* path);

// The node's file name ("video0") and path now.
std::string fileName();
std::string path();
unsigned number();
// The number FAKEUVC_NODE names, where a camera plugged in afresh starts.
unsigned configuredNumber();
// Whether something else already has the name of node `candidate`.
bool takenByAnotherFile(unsigned candidate);

// True when `status` is that of the directory that holds the node.
bool isNodeDirectory(const struct stat& status);

// A character device of the V4L2 major number, like the real node.
void describe(struct stat& out);
void describe(struct statx& out);

// Gone after an unplug: the node then disappears from listings, stat and
// sysfs, until it is plugged in again as node `number`.
bool present();
void unplug();
void plugIn(unsigned number);

}  // namespace fakeuvc::node
