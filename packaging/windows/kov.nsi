; SPDX-FileCopyrightText: 2026 The kov developers
; SPDX-License-Identifier: MIT
;
; The KOV installer, in Spanish. Built by the `installer` target, which defines VERSION,
; VERSION4, STAGE (the installed folder, staged), INSTALLED_FILES (the uninstaller's list of
; what goes into the installation folder), SAMPLES (EachSample, which applies a macro to each
; sample prompt's name), OUTFILE and ICON.
;
; Per machine, into Program Files. The six sample prompts go to C:\KOV\ only where no file of
; that name is there; the uninstaller removes only those it placed, and only while they are
; still as placed, so a user's own pictures are never overwritten nor removed.

Unicode true
; A 64-bit program for a 64-bit Windows; the x86 stub would not see Program Files as 64-bit.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "KOV"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KOV"
!define PLACED_KEY "Software\KOV\Muestras colocadas"
!define PROMPTS "C:\KOV"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KOV"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "KOV ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1034 "ProductName" "KOV"
VIAddVersionKey /LANG=1034 "FileDescription" "Instalador de KOV"
VIAddVersionKey /LANG=1034 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "CompanyName" "The kov developers"
VIAddVersionKey /LANG=1034 "LegalCopyright" "(c) 2026 The kov developers, MIT"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kov.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir KOV"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; One sample prompt: placed only where C:\KOV\ has no file of that name, and remembered by its
; modification time, so the uninstaller can tell it from a file the user put there after.
!macro PlaceSample NAME
    IfFileExists "${PROMPTS}\${NAME}" +5 0
        SetOutPath "${PROMPTS}"
        File "/oname=${NAME}" "${STAGE}\KOV\${NAME}"
        GetFileTime "${PROMPTS}\${NAME}" $0 $1
        WriteRegStr HKLM "${PLACED_KEY}" "${NAME}" "$0 $1"
!macroend

!macro RemoveSample NAME
    ReadRegStr $2 HKLM "${PLACED_KEY}" "${NAME}"
    StrCmp $2 "" +5 0
        GetFileTime "${PROMPTS}\${NAME}" $0 $1
        StrCmp $2 "$0 $1" 0 +2
            Delete "${PROMPTS}\${NAME}"
        DeleteRegValue HKLM "${PLACED_KEY}" "${NAME}"
!macroend

!include "${SAMPLES}"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "KOV" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"

    !insertmacro EachSample PlaceSample

    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\KOV.lnk" "$INSTDIR\kov.exe" "" "$INSTDIR\kov.exe" 0

    WriteUninstaller "$INSTDIR\desinstalar.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KOV"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The kov developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kov.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SecMain} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    !insertmacro EachSample RemoveSample
    DeleteRegKey /ifempty HKLM "${PLACED_KEY}"
    DeleteRegKey /ifempty HKLM "Software\KOV"
    ; Only when empty: whatever the user keeps there stays, and so does the folder.
    RMDir "${PROMPTS}"

    Delete "$SMPROGRAMS\KOV.lnk"
    ; What the installer put in its folder, by name; the folder goes only if that leaves it empty.
    !include "${INSTALLED_FILES}"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
