#pragma once
// The parts of a 7-Zip front end that would talk to a user, for a program
// without a console: they answer 7-Zip's questions without asking anyone and
// pass progress and errors to a SevenZipReporter. Compiled against 7-Zip's
// own headers; only sevenzip_entry.cpp uses them.
#include "7zip/CPP/7zip/UI/Common/StdAfx.h"

#include "7zip/CPP/7zip/IPassword.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveExtractCallback.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "7zip/CPP/7zip/UI/Common/Update.h"
#include "7zip/CPP/Common/MyCom.h"

#include "archive/sevenzip_reporter.h"

// The password given on the command line, if any. Without one, 7-Zip's
// request for it ends the command (E_ABORT) and the reporter hears 260:
// there is nobody to type it.
class CommandPassword {
 public:
  CommandPassword(SevenZipReporter& reporter, bool defined, const UString& password)
      : reporter_(reporter), defined_(defined), password_(password) {}
  HRESULT Get(BSTR* password);
  bool Defined() const { return defined_; }

 private:
  SevenZipReporter& reporter_;
  bool defined_;
  UString password_;
};

// Scanning for the archives named on the command line, and the files of an
// archive being made: a path that cannot be read fails the command.
class ScanCallback Z7_final : public IDirItemsCallback {
 public:
  Z7_IFACE_IMP(IDirItemsCallback)
};

// Opening and extracting archives ("x" and "e").
class ExtractCallback Z7_final : public IFolderArchiveExtractCallback,
                                 public IFolderArchiveExtractCallback2,
                                 public IExtractCallbackUI,
                                 public IOpenCallbackUI,
                                 public ICryptoGetTextPassword,
                                 public CMyUnknownImp {
  Z7_COM_QI_BEGIN2(IFolderArchiveExtractCallback)
  Z7_COM_QI_ENTRY(IFolderArchiveExtractCallback2)
  Z7_COM_QI_ENTRY(ICryptoGetTextPassword)
  Z7_COM_QI_END
  Z7_COM_ADDREF_RELEASE

  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IFolderArchiveExtractCallback)
  Z7_IFACE_COM7_IMP(IFolderArchiveExtractCallback2)
  Z7_IFACE_IMP(IExtractCallbackUI)
  Z7_IFACE_IMP(IOpenCallbackUI)
  Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)

 public:
  ExtractCallback(SevenZipReporter& reporter, bool password_defined, const UString& password)
      : reporter_(reporter), password_(reporter, password_defined, password) {}

  // Whether some archive or item failed (the reporter heard its code).
  bool Failed() const { return failed_; }

 private:
  void ItemFailed(Int32 op_result, Int32 encrypted);

  SevenZipReporter& reporter_;
  CommandPassword password_;
  bool failed_ = false;
};

// Making or updating an archive ("a"); the archive being updated is opened
// through the same IOpenCallbackUI.
class UpdateCallback Z7_final : public IUpdateCallbackUI2, public IOpenCallbackUI {
  Z7_IFACE_IMP(IUpdateCallbackUI)
  Z7_IFACE_IMP(IDirItemsCallback)
  Z7_IFACE_IMP(IUpdateCallbackUI2)
  Z7_IFACE_IMP(IOpenCallbackUI)

 public:
  UpdateCallback(SevenZipReporter& reporter, bool password_defined, const UString& password)
      : reporter_(reporter), password_(reporter, password_defined, password) {}

 private:
  SevenZipReporter& reporter_;
  CommandPassword password_;
};
