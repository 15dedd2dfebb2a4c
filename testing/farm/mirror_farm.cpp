/*
 * Generates one package file in a scratch folder and puts ten slots in front of it, each on its
 * own address of the block. The constructor walks the slots in order and fills at most one of two
 * parallel arrays per slot, nginx or fault; a slot that is down leaves both pointers null. The
 * request, pid and shutdown methods work by testing those pointers. Stopping keeps the server
 * objects, so their logs and pids can still be asked for afterwards.
 */
#include "testing/farm/mirror_farm.h"

#include <stdexcept>

namespace testfarm {

MirrorFarm::MirrorFarm(const AddressBlock& block, MirrorFarmOptions options)
    : block_(block), options_(std::move(options)), scratch_("farm") {
  // Has to come before the loop, because both server kinds are given package_->Path() when their
  // slot starts.
  package_ = std::make_unique<PackageFile>(scratch_.File(options_.package_name), options_.package_size, options_.seed);
  // A mirror that fails to start throws; the members already built are
  // destroyed on the way out, which stops the mirrors started before it.
  for (int slot = 0; slot < kMirrorCount; ++slot) StartSlot(slot, options_.slots[slot]);
}

MirrorFarm::~MirrorFarm() { Stop(); }

void MirrorFarm::StartSlot(int slot, const FarmSlot& spec) {
  switch (spec.kind) {
    case FarmSlot::Kind::Down:
      return;
    case FarmSlot::Kind::Nginx: {
      NginxMirrorOptions nginx;
      nginx.address = Host(slot);
      nginx.package_path = package_->Path();
      nginx.package_name = options_.package_name;
      nginx.flag_body = spec.flag_body;
      nginx.limit_rate = spec.limit_rate;
      nginx_[slot] = std::make_unique<NginxMirror>(nginx);
      return;
    }
    case FarmSlot::Kind::Fault: {
      // A copy, so the caller's spec in options_ keeps its values while the farm overwrites
      // address, port, file, name and flag body here.
      FaultMirrorOptions fault = spec.fault;
      fault.address = Host(slot);
      fault.port = 80;
      fault.file_path = package_->Path();
      fault.name = options_.package_name;
      fault.flag_body = spec.flag_body;
      // A rate set in the fault itself wins; with fault.rate 0 and limit_rate 50000 the mirror
      // runs at 50000.
      if (fault.rate == 0) fault.rate = spec.limit_rate;
      faults_[slot] = std::make_unique<FaultMirror>(fault);
      return;
    }
  }
}

std::string MirrorFarm::Host(int slot) const {
  if (slot < 0 || slot >= kMirrorCount) throw std::out_of_range("mirror slot " + std::to_string(slot));
  // Slot 9 maps to host number 2 + 9 = 11.
  return block_.Host(kFirstHost + slot);
}

std::string MirrorFarm::Url(int slot) const { return MirrorUrl(Host(slot), 80, options_.package_name); }

std::vector<std::string> MirrorFarm::Urls() const {
  std::vector<std::string> urls;
  for (int slot = 0; slot < kMirrorCount; ++slot) urls.push_back(Url(slot));
  return urls;
}

std::string MirrorFarm::CdnMarker() const { return "//" + Host(kCdnSlot) + "/"; }

NginxMirror* MirrorFarm::Nginx(int slot) const { return nginx_.at(slot).get(); }

FaultMirror* MirrorFarm::Fault(int slot) const { return faults_.at(slot).get(); }

std::vector<RequestRecord> MirrorFarm::Requests(int slot) const {
  // at() throws std::out_of_range for a bad slot number, so the plain index after it is within
  // bounds.
  if (nginx_.at(slot)) return nginx_[slot]->Requests();
  if (faults_.at(slot)) return faults_[slot]->Requests();
  return {};
}

std::vector<pid_t> MirrorFarm::Pids() const {
  std::vector<pid_t> pids;
  for (int slot = 0; slot < kMirrorCount; ++slot) {
    if (nginx_[slot]) pids.push_back(nginx_[slot]->Pid());
    if (faults_[slot]) pids.push_back(faults_[slot]->Pid());
  }
  return pids;
}

void MirrorFarm::Stop() {
  for (int slot = 0; slot < kMirrorCount; ++slot) {
    if (nginx_[slot]) nginx_[slot]->Stop();
    if (faults_[slot]) faults_[slot]->Stop();
  }
}

}  // namespace testfarm
