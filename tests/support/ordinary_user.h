// An ordinary user for the tests whose point is a refusal that root would not meet
// (root passes every file mode): nobody when the tests run as root, the tests' own user
// otherwise. Nobody may not reach the build tree (a clone in /root or in a folder made by
// mktemp -d is closed to others), so what it runs and reads is staged in a folder of its
// own that it can reach: a copy of the program, and the fixture folders made below it.
// Where no ordinary user can be had, why_not() says why, for the test to skip with.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class OrdinaryUser {
 public:
  OrdinaryUser();

  bool ok() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }
  // Whether running as the user means switching to it (the tests run as root).
  bool switches() const { return switches_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // What starts a program as the user (setpriv and its options); empty when no switch is
  // needed.
  std::vector<std::string> Wrapper() const;

  // Makes this process the user: for a child forked to act as it. False when that fails.
  bool Become() const;
  // Whether the user may access path with mode (F_OK, or R_OK, W_OK, X_OK together),
  // every folder on the way searched as the user.
  bool May(const std::string& path, int mode) const;

 private:
  uid_t uid_;
  gid_t gid_;
  bool switches_ = false;
  std::string why_not_;
};

// A folder of its own that the user can reach, holding a copy of the program; removed with
// everything in it at the end. When no switch is needed, the program is run where it was
// built and the fixture folders go where they always go.
class UserStage {
 public:
  UserStage(const OrdinaryUser& user, const std::string& program);
  ~UserStage();
  UserStage(const UserStage&) = delete;
  UserStage& operator=(const UserStage&) = delete;

  bool ready() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }
  // Where to make the fixture folders the user must reach: FixtureFolder(stage.path()).
  const std::string& path() const { return path_; }
  // The command that starts the program as the user, with between (a shell that opens a
  // descriptor first, say) run as the user before it.
  std::vector<std::string> Command(const std::vector<std::string>& between = {}) const;

 private:
  OrdinaryUser user_;
  std::string path_;
  std::string program_;
  std::string why_not_;
};

}  // namespace e2e
