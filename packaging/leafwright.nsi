; Leafwright's installer for Windows (makensis, from cmake/windows-package.cmake).
;
; A per-user install, which needs no administrator: the programs go into
; %LOCALAPPDATA%\Programs\Leafwright (changeable on the folder page), with a
; Start menu shortcut, "Open with" entries for the kinds of book (never the
; default program of any), and an entry in "Apps & features" whose
; uninstaller removes every file, shortcut and registry key it made.  The
; window's remembered settings (HKCU\Software\Leafwright) are kept on
; uninstall, as Windows programs do, unless the user ticks "Remembered
; settings" on the uninstaller's page (or gives /REMOVESETTINGS with /S).
; /S installs and uninstalls silently.
;
; Defined by the build:
;   VERSION       the project's version, as 1.2.3
;   VERSION_QUAD  the same as Windows wants it, 1.2.3.0
;   STAGE         the folder holding the programs, README.txt and licences\
;   ICON          leafwright.ico
;   OUTFILE       the installer to write

; A 64-bit installer, as the programs are, which runs where they run.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Leafwright"
!define PROGID "Leafwright.Book"
!define CLASSES "Software\Classes"

Name "Leafwright"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Leafwright"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Leafwright ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Leafwright"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Leafwright"
VIAddVersionKey /LANG=1033 "FileDescription" "Leafwright ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Leafwright authors"
VIAddVersionKey /LANG=1033 "OriginalFilename" "Leafwright-${VERSION}-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\leafwright.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Leafwright"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The kinds of book that "Open with" offers Leafwright for.
!macro ForEachKind MACRO
  !insertmacro ${MACRO} ".epub"
  !insertmacro ${MACRO} ".opf"
  !insertmacro ${MACRO} ".chm"
  !insertmacro ${MACRO} ".html"
  !insertmacro ${MACRO} ".htm"
!macroend

!macro OfferFor EXTENSION
  WriteRegNone HKCU "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  WriteRegStr HKCU "${CLASSES}\Applications\leafwright.exe\SupportedTypes" "${EXTENSION}" ""
!macroend

; Removes only Leafwright's value, and the keys it leaves empty: another
; program's default or entries stay.
!macro WithdrawFrom EXTENSION
  DeleteRegValue HKCU "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\${EXTENSION}"
!macroend

Section "Leafwright"
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\leafwright.exe"
  File "${STAGE}\leafwright-convert.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Leafwright.lnk" "$INSTDIR\leafwright.exe" "" \
    "$INSTDIR\leafwright.exe" 0 SW_SHOWNORMAL "" \
    "Join an e-book stored as many HTML files into one HTML file"

  ; "Open with": the program and a ProgID that opens a book in it.
  WriteRegStr HKCU "${CLASSES}\Applications\leafwright.exe" "FriendlyAppName" "Leafwright"
  WriteRegStr HKCU "${CLASSES}\Applications\leafwright.exe\DefaultIcon" "" "$INSTDIR\leafwright.exe,0"
  WriteRegStr HKCU "${CLASSES}\Applications\leafwright.exe\shell\open\command" "" \
    '"$INSTDIR\leafwright.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "E-book for Leafwright"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\leafwright.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open" "FriendlyAppName" "Leafwright"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\leafwright.exe" "%1"'
  !insertmacro ForEachKind OfferFor

  ; "Apps & features".
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Leafwright"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Leafwright"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\leafwright.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; Explorer shows the new "Open with" entries at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "un.Leafwright" UninstallProgram
  SectionIn RO
  Delete "$INSTDIR\leafwright.exe"
  Delete "$INSTDIR\leafwright-convert.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  ; The folder goes when nothing of the user's is left in it.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Leafwright.lnk"

  !insertmacro ForEachKind WithdrawFrom
  DeleteRegKey HKCU "${CLASSES}\Applications\leafwright.exe"
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section /o "un.Remembered settings (folders last used)" UninstallSettings
  DeleteRegKey HKCU "Software\Leafwright"
SectionEnd

LangString DESC_UninstallProgram ${LANG_ENGLISH} \
  "Leafwright's programs, shortcut and Open with entries."
LangString DESC_UninstallSettings ${LANG_ENGLISH} \
  "The folders and the kind of book the window remembers. Keep them to find them again after installing Leafwright anew."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UninstallProgram} $(DESC_UninstallProgram)
  !insertmacro MUI_DESCRIPTION_TEXT ${UninstallSettings} $(DESC_UninstallSettings)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; uninstall.exe /S /REMOVESETTINGS: the settings go too, without a page.
Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UninstallSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
