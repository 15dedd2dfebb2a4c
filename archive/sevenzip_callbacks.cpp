#include "archive/sevenzip_callbacks.h"

#include "7zip/CPP/Windows/PropVariant.h"

namespace {

namespace OpResult = NArchive::NExtract::NOperationResult;

// A data or checksum error in an encrypted item is what a wrong password
// looks like to 7-Zip: the keys decrypt to garbage.
bool LooksLikeWrongPassword(Int32 op_result, Int32 encrypted) {
  if (op_result == OpResult::kWrongPassword) return true;
  return encrypted != 0 && (op_result == OpResult::kDataError || op_result == OpResult::kCRCError);
}

}  // namespace

HRESULT CommandPassword::Get(BSTR* password) {
  *password = nullptr;
  if (!defined_) {
    reporter_.Error(kSevenZipPasswordNeeded);
    return E_ABORT;
  }
  return StringToBstr(password_, password);
}

HRESULT ScanCallback::ScanError(const FString& /*path*/, DWORD system_error) {
  return HRESULT_FROM_WIN32(system_error);
}

HRESULT ScanCallback::ScanProgress(const CDirItemsStat& /*st*/, const FString& /*path*/, bool /*is_dir*/) {
  return S_OK;
}

// ---- ExtractCallback ----

Z7_COM7F_IMF(ExtractCallback::SetTotal(UInt64 size)) {
  reporter_.SetTotal(size);
  return S_OK;
}

Z7_COM7F_IMF(ExtractCallback::SetCompleted(const UInt64* complete_value)) {
  if (complete_value != nullptr) reporter_.SetCompleted(*complete_value);
  return S_OK;
}

// Installing over an earlier installation is the normal case: every
// existing file is replaced, and nobody is asked.
Z7_COM7F_IMF(ExtractCallback::AskOverwrite(const wchar_t* /*exist_name*/, const FILETIME* /*exist_time*/,
                                           const UInt64* /*exist_size*/, const wchar_t* /*new_name*/,
                                           const FILETIME* /*new_time*/, const UInt64* /*new_size*/,
                                           Int32* answer)) {
  *answer = NOverwriteAnswer::kYesToAll;
  return S_OK;
}

Z7_COM7F_IMF(ExtractCallback::PrepareOperation(const wchar_t* /*name*/, Int32 /*is_folder*/,
                                               Int32 /*ask_extract_mode*/, const UInt64* /*position*/)) {
  return S_OK;
}

// A message about one item (for example a file that could not be created).
Z7_COM7F_IMF(ExtractCallback::MessageError(const wchar_t* /*message*/)) {
  failed_ = true;
  reporter_.Error(kSevenZipOtherError);
  return S_OK;
}

void ExtractCallback::ItemFailed(Int32 op_result, Int32 encrypted) {
  failed_ = true;
  reporter_.Error(LooksLikeWrongPassword(op_result, encrypted) ? kSevenZipDataError : kSevenZipOtherError);
}

Z7_COM7F_IMF(ExtractCallback::SetOperationResult(Int32 op_result, Int32 encrypted)) {
  if (op_result != OpResult::kOK) ItemFailed(op_result, encrypted);
  return S_OK;
}

Z7_COM7F_IMF(ExtractCallback::ReportExtractResult(Int32 op_result, Int32 encrypted, const wchar_t* /*name*/)) {
  if (op_result != OpResult::kOK) ItemFailed(op_result, encrypted);
  return S_OK;
}

Z7_COM7F_IMF(ExtractCallback::CryptoGetTextPassword(BSTR* password)) { return password_.Get(password); }

HRESULT ExtractCallback::SetPassword(const UString& /*password*/) { return S_OK; }

HRESULT ExtractCallback::BeforeOpen(const wchar_t* /*name*/, bool /*test_mode*/) { return S_OK; }

// An archive that opens with errors, or not at all. With encrypted headers
// and a wrong password the archive cannot be opened: 7-Zip asked for the
// password, so that is the wrong-password case too.
HRESULT ExtractCallback::OpenResult(const CCodecs* /*codecs*/, const CArchiveLink& link,
                                    const wchar_t* /*name*/, HRESULT result) {
  if (result == E_ABORT && reporter_.Reported(kSevenZipPasswordNeeded)) {
    failed_ = true;
    return S_OK;
  }
  bool open_errors = false;
  FOR_VECTOR(level, link.Arcs) {
    const CArcErrorInfo& info = link.Arcs[level].ErrorInfo;
    if (info.GetErrorFlags() != 0 || !info.ErrorMessage.IsEmpty()) open_errors = true;
  }
  if (result == S_OK && !open_errors) return S_OK;
  failed_ = true;
  bool wrong_password = result != S_OK && link.PasswordWasAsked && password_.Defined();
  reporter_.Error(wrong_password ? kSevenZipDataError : kSevenZipOtherError);
  return S_OK;
}

HRESULT ExtractCallback::ThereAreNoFiles() { return S_OK; }

HRESULT ExtractCallback::ExtractResult(HRESULT result) {
  if (result == S_OK) return S_OK;
  failed_ = true;
  if (result != E_ABORT || !reporter_.Reported(kSevenZipPasswordNeeded)) reporter_.Error(kSevenZipOtherError);
  return result == E_ABORT ? result : S_OK;
}

HRESULT ExtractCallback::Open_CheckBreak() { return S_OK; }
HRESULT ExtractCallback::Open_SetTotal(const UInt64* /*files*/, const UInt64* /*bytes*/) { return S_OK; }
HRESULT ExtractCallback::Open_SetCompleted(const UInt64* /*files*/, const UInt64* /*bytes*/) { return S_OK; }
HRESULT ExtractCallback::Open_Finished() { return S_OK; }
HRESULT ExtractCallback::Open_CryptoGetTextPassword(BSTR* password) { return password_.Get(password); }

// ---- UpdateCallback ----

HRESULT UpdateCallback::WriteSfx(const wchar_t* /*name*/, UInt64 /*size*/) { return S_OK; }

HRESULT UpdateCallback::SetTotal(UInt64 size) {
  reporter_.SetTotal(size);
  return S_OK;
}

HRESULT UpdateCallback::SetCompleted(const UInt64* complete_value) {
  if (complete_value != nullptr) reporter_.SetCompleted(*complete_value);
  return S_OK;
}

HRESULT UpdateCallback::SetRatioInfo(const UInt64* /*in_size*/, const UInt64* /*out_size*/) { return S_OK; }
HRESULT UpdateCallback::CheckBreak() { return S_OK; }
HRESULT UpdateCallback::SetNumItems(const CArcToDoStat& /*stat*/) { return S_OK; }

HRESULT UpdateCallback::GetStream(const wchar_t* /*name*/, bool /*is_dir*/, bool /*is_anti*/, UInt32 /*mode*/) {
  return S_OK;
}

// An archive missing one of the files it was asked to hold is not made.
HRESULT UpdateCallback::OpenFileError(const FString& /*path*/, DWORD system_error) {
  reporter_.Error(kSevenZipOtherError);
  return HRESULT_FROM_WIN32(system_error);
}

HRESULT UpdateCallback::ReadingFileError(const FString& /*path*/, DWORD system_error) {
  reporter_.Error(kSevenZipOtherError);
  return HRESULT_FROM_WIN32(system_error);
}

HRESULT UpdateCallback::SetOperationResult(Int32 op_result) {
  if (op_result != OpResult::kOK) reporter_.Error(kSevenZipOtherError);
  return S_OK;
}

HRESULT UpdateCallback::ReportExtractResult(Int32 op_result, Int32 encrypted, const wchar_t* /*name*/) {
  if (op_result != OpResult::kOK)
    reporter_.Error(LooksLikeWrongPassword(op_result, encrypted) ? kSevenZipDataError : kSevenZipOtherError);
  return S_OK;
}

HRESULT UpdateCallback::ReportUpdateOperation(UInt32 /*op*/, const wchar_t* /*name*/, bool /*is_dir*/) {
  return S_OK;
}

HRESULT UpdateCallback::CryptoGetTextPassword2(Int32* password_is_defined, BSTR* password) {
  *password_is_defined = BoolToInt(password_.Defined());
  *password = nullptr;
  return password_.Defined() ? password_.Get(password) : S_OK;
}

HRESULT UpdateCallback::CryptoGetTextPassword(BSTR* password) { return password_.Get(password); }
HRESULT UpdateCallback::ShowDeleteFile(const wchar_t* /*name*/, bool /*is_dir*/) { return S_OK; }

HRESULT UpdateCallback::ScanError(const FString& /*path*/, DWORD system_error) {
  reporter_.Error(kSevenZipOtherError);
  return HRESULT_FROM_WIN32(system_error);
}

HRESULT UpdateCallback::ScanProgress(const CDirItemsStat& /*st*/, const FString& /*path*/, bool /*is_dir*/) {
  return S_OK;
}

HRESULT UpdateCallback::OpenResult(const CCodecs* /*codecs*/, const CArchiveLink& /*link*/,
                                   const wchar_t* /*name*/, HRESULT result) {
  if (result != S_OK) reporter_.Error(kSevenZipOtherError);
  return S_OK;
}

HRESULT UpdateCallback::StartScanning() { return S_OK; }
HRESULT UpdateCallback::FinishScanning(const CDirItemsStat& /*st*/) { return S_OK; }
HRESULT UpdateCallback::StartOpenArchive(const wchar_t* /*name*/) { return S_OK; }
HRESULT UpdateCallback::StartArchive(const wchar_t* /*name*/, bool /*updating*/) { return S_OK; }
HRESULT UpdateCallback::FinishArchive(const CFinishArchiveStat& /*st*/) { return S_OK; }
HRESULT UpdateCallback::DeletingAfterArchiving(const FString& /*path*/, bool /*is_dir*/) { return S_OK; }
HRESULT UpdateCallback::FinishDeletingAfterArchiving() { return S_OK; }

HRESULT UpdateCallback::MoveArc_Start(const wchar_t* /*src_temp_path*/, const wchar_t* /*dest_final_path*/,
                                      UInt64 /*size*/, Int32 /*update_mode*/) {
  return S_OK;
}

HRESULT UpdateCallback::MoveArc_Progress(UInt64 /*total*/, UInt64 /*current*/) { return S_OK; }
HRESULT UpdateCallback::MoveArc_Finish() { return S_OK; }

HRESULT UpdateCallback::Open_CheckBreak() { return S_OK; }
HRESULT UpdateCallback::Open_SetTotal(const UInt64* /*files*/, const UInt64* /*bytes*/) { return S_OK; }
HRESULT UpdateCallback::Open_SetCompleted(const UInt64* /*files*/, const UInt64* /*bytes*/) { return S_OK; }
HRESULT UpdateCallback::Open_Finished() { return S_OK; }
HRESULT UpdateCallback::Open_CryptoGetTextPassword(BSTR* password) { return password_.Get(password); }
