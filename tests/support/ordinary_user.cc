// Finding the ordinary user, checking what it may reach from a child that became it, and
// staging the program where it can run it.
#include "tests/support/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace e2e {
namespace {

constexpr const char* SETPRIV = "/usr/bin/setpriv";

// The exit statuses of the child that checks an access as the user.
constexpr int MAY = 0;
constexpr int MAY_NOT = 1;
constexpr int CANNOT_SWITCH = 2;

// Checks the access in a child that becomes the user; one of the statuses above.
int AccessAs(const OrdinaryUser& user, const std::string& path, int mode) {
  const pid_t child = fork();
  if (child < 0) return MAY_NOT;
  if (child == 0) {
    if (!user.Become()) _exit(CANNOT_SWITCH);
    _exit(access(path.c_str(), mode) == 0 ? MAY : MAY_NOT);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : MAY_NOT;
}

}  // namespace

OrdinaryUser::OrdinaryUser() : uid_(geteuid()), gid_(getegid()) {
  if (uid_ != 0) return;  // an ordinary user already
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    why_not_ = "no user nobody to run as";
    return;
  }
  uid_ = nobody->pw_uid;
  gid_ = nobody->pw_gid;
  switches_ = true;
  // A user namespace that maps no id of nobody's refuses the switch.
  if (AccessAs(*this, "/", X_OK) == CANNOT_SWITCH) why_not_ = "no right to switch to nobody here";
}

std::vector<std::string> OrdinaryUser::Wrapper() const {
  if (!switches_) return {};
  return {SETPRIV, "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
          "--clear-groups"};
}

bool OrdinaryUser::Become() const {
  if (!switches()) return true;
  return setgroups(0, nullptr) == 0 && setgid(gid_) == 0 && setuid(uid_) == 0;
}

bool OrdinaryUser::May(const std::string& path, int mode) const {
  if (!switches()) return access(path.c_str(), mode) == 0;
  return AccessAs(*this, path, mode) == MAY;
}

UserStage::UserStage(const OrdinaryUser& user, const std::string& program) : user_(user) {
  if (!user.ok()) {
    why_not_ = user.why_not();
    return;
  }
  program_ = program;
  if (!user.switches()) return;
  if (access(SETPRIV, X_OK) != 0) {
    why_not_ = std::string("no ") + SETPRIV + " to start the program as nobody";
    return;
  }
  namespace fs = std::filesystem;
  // Where temporary files go, unless the user cannot get there (TMPDIR in a home folder,
  // say); then the system's own.
  std::error_code ignored;
  const std::string temp = fs::temp_directory_path(ignored).string();
  std::vector<std::string> parents = {temp};
  if (temp != "/tmp") parents.push_back("/tmp");
  for (const std::string& parent : parents) {
    if (parent.empty() || !user.May(parent, X_OK)) continue;
    std::string pattern = parent + "/voxibar-stage-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) continue;
    const std::string copy = pattern + "/" + fs::path(program).filename().string();
    std::error_code failed;
    fs::copy_file(program, copy, failed);
    if (!failed && chmod(pattern.c_str(), 0755) == 0 && chmod(copy.c_str(), 0755) == 0 &&
        user.May(copy, X_OK)) {
      path_ = pattern;
      program_ = copy;
      return;
    }
    fs::remove_all(pattern, ignored);
  }
  why_not_ = "the user nobody cannot reach " + (temp.empty() ? std::string("TMPDIR") : temp) +
             " or /tmp, where a copy of the program would run";
}

UserStage::~UserStage() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> UserStage::Command(const std::vector<std::string>& between) const {
  std::vector<std::string> command = user_.Wrapper();
  command.insert(command.end(), between.begin(), between.end());
  command.push_back(program_);
  return command;
}

}  // namespace e2e
