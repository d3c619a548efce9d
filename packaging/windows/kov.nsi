; SPDX-FileCopyrightText: 2026 The kov developers
; SPDX-License-Identifier: MIT
;
; The KOV installer, in Spanish. Built by the `installer` target, which defines VERSION,
; VERSION4, STAGE (the installed folder, staged), INSTALLED_FILES (the uninstaller's list of
; what goes into the installation folder), SAMPLES (EachSample, which applies a macro to each
; sample prompt's name), LICENCE_PAGE (kov's licence and the third-party notices, as the
; licence page shows them), SIDEBAR (the welcome and finish pages' picture), OUTFILE and ICON;
; SIGN, when given, is the command that signs a file in place (%1), for the uninstaller and
; the installer itself.
;
; Two ways to install: for the current user only, into %LOCALAPPDATA%\Programs\KOV with the
; user's Start menu and an HKCU uninstall key, which needs no administrator; or for every user
; of the machine, into Program Files, which does. The installer starts without elevation and,
; for the second, starts itself again elevated and waits. Command line: /S silent, /CurrentUser
; or /AllUsers (without either, the mode of an existing installation, or the current user),
; /PATH to add the program folder to PATH, /D=folder as usual.
;
; The program reads its prompts from C:\KOV\ first, so the installer makes that folder when
; it is missing (any user may make a folder at the root of C:) and puts the six sample prompts
; there, each only where no file of that name is; the uninstaller removes only those it placed,
; and only while they are still as placed, so a user's own pictures are never overwritten nor
; removed, and the folder only when that leaves it empty.

Unicode true
; A 64-bit program for a 64-bit Windows; the x86 stub would not see Program Files as 64-bit.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; Windows 10 and 11 only, and so told: without this, Windows would report itself as 8.
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}

!define PRODUCT "KOV"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KOV"
!define PLACED_KEY "Software\KOV\Muestras colocadas"
!define PROMPTS "C:\KOV"
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; The two window titles of a running kov.exe: the start screen and the form.
!define START_TITLE "ZAVIR     KOV"
!define FORM_TITLE "ZAVIR        KOV"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\KOV"
BrandingText "KOV ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1034 "ProductName" "KOV"
VIAddVersionKey /LANG=1034 "FileDescription" "Instalador de KOV"
VIAddVersionKey /LANG=1034 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "CompanyName" "The kov developers"
VIAddVersionKey /LANG=1034 "LegalCopyright" "(c) 2026 The kov developers, MIT"

!ifdef SIGN
    !uninstfinalize '${SIGN}'
    !finalize '${SIGN}'
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "WinVer.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"

Var Mode            ; "user" or "machine"
Var Existing        ; the folder of an installation already there, or ""
Var ExistingMode
Var ExistingVersion
Var Elevated        ; 1 in the copy started elevated for an install for all users
Var LaunchFlag      ; the file through which that copy asks the first one to open KOV
Var StartMenuFolder
Var UserRadio
Var MachineRadio

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Abrir KOV"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenKov

!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "KOV es software libre (MIT). Se entrega con Qt y el entorno de ejecución de GCC y mingw-w64, cada uno con su licencia: todas siguen abajo."
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"
Page custom ModePage ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenUpdating
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_STARTMENUPAGE_NODISABLE
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "KOV"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT SHCTX
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "StartMenuFolder"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenUpdating
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; One sample prompt: placed only where C:\KOV\ has no file of that name (and the folder takes
; one), and remembered by its modification time, so the uninstaller can tell it from a file
; the user put there after.
!macro PlaceSample NAME
    ${IfNot} ${FileExists} "${PROMPTS}\${NAME}"
        ClearErrors
        FileOpen $0 "${PROMPTS}\${NAME}" w
        ${IfNot} ${Errors}
            FileClose $0
            SetOutPath "${PROMPTS}"
            File "/oname=${NAME}" "${STAGE}\KOV\${NAME}"
            GetFileTime "${PROMPTS}\${NAME}" $0 $1
            WriteRegStr SHCTX "${PLACED_KEY}" "${NAME}" "$0 $1"
        ${Else}
            DetailPrint "No se puede escribir en ${PROMPTS}: ${NAME} queda solo junto al programa."
        ${EndIf}
    ${EndIf}
!macroend

!macro RemoveSample NAME
    ReadRegStr $2 SHCTX "${PLACED_KEY}" "${NAME}"
    ${If} $2 != ""
        GetFileTime "${PROMPTS}\${NAME}" $0 $1
        ${If} $2 == "$0 $1"
            Delete "${PROMPTS}\${NAME}"
        ${EndIf}
        DeleteRegValue SHCTX "${PLACED_KEY}" "${NAME}"
    ${EndIf}
!macroend

!include "${SAMPLES}"

; The registry and folders of a mode: HKCU and the user's Start menu, or HKLM and everyone's.
!macro UseMode MODE
    ${If} ${MODE} == "machine"
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
!macroend

; Sets the shell folders, the registry root and the default folder for $Mode; an installation
; of that mode already there keeps its folder. A /D= given on the command line wins.
Function ApplyMode
    !insertmacro UseMode $Mode
    ${If} $Mode == $ExistingMode
        StrCpy $INSTDIR $Existing
    ${ElseIf} $Mode == "machine"
        StrCpy $INSTDIR "$PROGRAMFILES64\KOV"
    ${Else}
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\KOV"
    ${EndIf}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/D=" $R1
    ${IfNot} ${Errors}
        StrCpy $INSTDIR $R1
    ${EndIf}
FunctionEnd

Function IsAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        Push 1
    ${Else}
        Push 0
    ${EndIf}
FunctionEnd

; For all users without administrator rights: starts this installer again elevated, waits for
; it, opens KOV unelevated if it asks, and ends. Returns only when elevation was refused.
Function ElevateOrStay
    Call IsAdmin
    Pop $0
    ${If} $0 == 1
        Return
    ${EndIf}
    InitPluginsDir
    StrCpy $1 "/AllUsers /ELEVATED /LAUNCHFLAG=$PLUGINSDIR\abrir-kov"
    ${If} ${Silent}
        StrCpy $1 "/S $1"
    ${EndIf}
    ClearErrors
    ExecShellWait "runas" "$EXEPATH" $1
    ${If} ${Errors}
        Return
    ${EndIf}
    ${If} ${FileExists} "$PLUGINSDIR\abrir-kov"
        FileOpen $0 "$PLUGINSDIR\abrir-kov" r
        FileRead $0 $1
        FileClose $0
        Exec '"$1\kov.exe"'
    ${EndIf}
    Quit
FunctionEnd

Function ModePage
    ${If} $Elevated == 1
        Abort ; chosen already, before elevation
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Modo de instalación" "Elija para quién se instala KOV."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateRadioButton} 0 0u 100% 12u "&Solo para mí"
    Pop $UserRadio
    ${NSD_CreateLabel} 12u 13u -12u 20u "En $LOCALAPPDATA\Programs\KOV, con el menú Inicio de este usuario. No hace falta ser administrador."
    Pop $0
    ${NSD_CreateRadioButton} 0 40u 100% 12u "Para &todos los usuarios de este equipo"
    Pop $MachineRadio
    ${NSD_CreateLabel} 12u 53u -12u 20u "En $PROGRAMFILES64\KOV, con el menú Inicio de todos. Hace falta ser administrador: Windows lo pedirá."
    Pop $0
    ${If} $Existing != ""
        ${If} $ExistingMode == "machine"
            StrCpy $1 "para todos los usuarios"
        ${Else}
            StrCpy $1 "solo para este usuario"
        ${EndIf}
        ${NSD_CreateLabel} 0 84u 100% 36u "KOV $ExistingVersion ya está instalado $1 en $Existing. Se actualizará en su sitio a la versión ${VERSION}, conservando lo que haya en C:\KOV."
        Pop $0
    ${EndIf}
    ${If} $Mode == "machine"
        ${NSD_Check} $MachineRadio
    ${Else}
        ${NSD_Check} $UserRadio
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $MachineRadio $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Mode "machine"
    ${Else}
        StrCpy $Mode "user"
    ${EndIf}
    Call ApplyMode
    ${If} $Mode == "machine"
        Call ElevateOrStay
        Call IsAdmin
        Pop $0
        ${If} $0 == 0
            MessageBox MB_OK|MB_ICONEXCLAMATION "Sin permisos de administrador no se puede instalar para todos los usuarios. Elija «Solo para mí» o vuelva a intentarlo."
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd

; An update keeps its folder and its Start-menu folder: neither page asks again.
Function SkipWhenUpdating
    ${If} $Mode == $ExistingMode
        Abort
    ${EndIf}
FunctionEnd

; Asks for a running KOV to be closed; a silent install gives up instead.
Function WaitForKovClosed
    ${Do}
        System::Call 'user32::FindWindowW(p 0, w "${START_TITLE}") p .r0'
        System::Call 'user32::FindWindowW(p 0, w "${FORM_TITLE}") p .r1'
        ${If} $0 P= 0
        ${AndIf} $1 P= 0
            ; A window may be gone while the program still runs: its file is then locked.
            ${IfNot} ${FileExists} "$INSTDIR\kov.exe"
                Return
            ${EndIf}
            ClearErrors
            FileOpen $2 "$INSTDIR\kov.exe" a
            ${IfNot} ${Errors}
                FileClose $2
                Return
            ${EndIf}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "KOV está abierto. Ciérrelo y pulse Reintentar para seguir instalando." /SD IDCANCEL IDRETRY again
            DetailPrint "KOV sigue abierto: no se ha instalado."
            SetErrorLevel 32 ; ERROR_SHARING_VIOLATION
            Quit
        again:
    ${Loop}
FunctionEnd

Function OpenKov
    ${If} $LaunchFlag != ""
        ; The unelevated installer that started this one opens it, with the user's own rights.
        FileOpen $0 $LaunchFlag w
        FileWrite $0 $INSTDIR
        FileClose $0
    ${ElseIf} $Mode == "machine"
        ; Through the shell, which runs as the user, not with the installer's rights.
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\kov.exe"'
    ${Else}
        Exec '"$INSTDIR\kov.exe"'
    ${EndIf}
FunctionEnd

; PATH, for the mode's user or for all: the program folder added or taken away. A value too
; long to read whole is left alone rather than written back cut.
!macro EditPath UN
Function ${UN}EditPath ; [in] $0 "add" or "remove"
    ${If} $Mode == "machine"
        ReadRegStr $1 HKLM "${MACHINE_ENVIRONMENT}" "Path"
    ${Else}
        ReadRegStr $1 HKCU "${USER_ENVIRONMENT}" "Path"
    ${EndIf}
    StrLen $2 $1
    IntOp $2 $2 + 300
    ${If} $2 >= ${NSIS_MAX_STRLEN}
        DetailPrint "PATH es demasiado largo para cambiarlo aquí: añada o quite $INSTDIR a mano."
        Return
    ${EndIf}
    ${WordReplace} ";$1;" ";$INSTDIR;" ";" "+" $1
    ${If} $0 == "add"
        StrCpy $1 "$1$INSTDIR"
    ${EndIf}
    ; Back without the separators at either end.
    ${Do}
        StrCpy $2 $1 1
        ${IfThen} $2 != ";" ${|} ${ExitDo} ${|}
        StrCpy $1 $1 "" 1
    ${Loop}
    ${Do}
        StrCpy $2 $1 1 -1
        ${IfThen} $2 != ";" ${|} ${ExitDo} ${|}
        StrCpy $1 $1 -1
    ${Loop}
    ${If} $Mode == "machine"
        WriteRegExpandStr HKLM "${MACHINE_ENVIRONMENT}" "Path" $1
    ${Else}
        WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" $1
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro EditPath ""
!insertmacro EditPath "un."

Section "KOV" SecMain
    SectionIn RO
    Call WaitForKovClosed
    ${If} $Mode == $ExistingMode
        DetailPrint "Actualizando KOV $ExistingVersion en $INSTDIR a la versión ${VERSION}"
    ${EndIf}
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"

    CreateDirectory "${PROMPTS}"
    !insertmacro EachSample PlaceSample

    SetOutPath "$INSTDIR"
    ; The folder chosen, or on an update (its page skipped) the one used before.
    ${If} $StartMenuFolder == ""
        ReadRegStr $StartMenuFolder SHCTX "${UNINSTALL_KEY}" "StartMenuFolder"
    ${EndIf}
    ${If} $StartMenuFolder == ""
        StrCpy $StartMenuFolder "KOV"
    ${EndIf}
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\KOV.lnk" "$INSTDIR\kov.exe" "" "$INSTDIR\kov.exe" 0
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\Manual de kovcalc.lnk" "$INSTDIR\kovcalc.html"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "StartMenuFolder" $StartMenuFolder

    WriteUninstaller "$INSTDIR\desinstalar.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "KOV"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The kov developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kov.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SecMain} $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The components page's list is narrow: the name stays short, the description says the rest.
Section /o "kovcalc en PATH" SecPath
    StrCpy $0 "add"
    Call EditPath
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "El programa KOV, kovcalc y su manual, Qt y las imágenes de muestra."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Añade la carpeta del programa a la variable PATH, para escribir «kovcalc» en cmd o en PowerShell desde cualquier carpeta."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After the sections, which it selects by their names.
Function .onInit
    SetRegView 64
    ${IfNot} ${AtLeastBuild} 10240
        MessageBox MB_OK|MB_ICONSTOP "KOV necesita Windows 10 o Windows 11.$\r$\n$\r$\nEste equipo tiene una versión anterior de Windows, en la que KOV no funcionaría; no se ha instalado nada." /SD IDOK
        SetErrorLevel 1150 ; ERROR_OLD_WIN_VERSION
        Quit
    ${EndIf}

    ${GetParameters} $R0
    StrCpy $Elevated 0
    ClearErrors
    ${GetOptions} $R0 "/ELEVATED" $R1
    ${IfNot} ${Errors}
        StrCpy $Elevated 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/LAUNCHFLAG=" $LaunchFlag
    ${If} ${Errors}
        StrCpy $LaunchFlag ""
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/PATH" $R1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecPath}
    ${EndIf}

    ; An installation already there is updated in place, in its own mode.
    StrCpy $ExistingMode ""
    ReadRegStr $Existing HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $Existing != ""
        StrCpy $ExistingMode "machine"
        ReadRegStr $ExistingVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${Else}
        ReadRegStr $Existing HKCU "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $Existing != ""
            StrCpy $ExistingMode "user"
            ReadRegStr $ExistingVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
        ${EndIf}
    ${EndIf}

    StrCpy $Mode "user"
    ${If} $ExistingMode != ""
        StrCpy $Mode $ExistingMode
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
        StrCpy $Mode "machine"
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
        StrCpy $Mode "user"
    ${EndIf}
    ${If} $Elevated == 1
        StrCpy $Mode "machine"
    ${EndIf}
    Call ApplyMode

    ; Silent: no page asks, so an install for all users without rights elevates here.
    ${If} ${Silent}
    ${AndIf} $Mode == "machine"
        ${If} $Elevated == 0
            Call ElevateOrStay
        ${EndIf}
        Call IsAdmin
        Pop $0
        ${If} $0 == 0
            SetErrorLevel 5 ; ERROR_ACCESS_DENIED
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    ; The mode of the installation this uninstaller belongs to.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $Mode "machine"
    ${Else}
        StrCpy $Mode "user"
    ${EndIf}
    !insertmacro UseMode $Mode
    ${If} $Mode == "machine"
        UserInfo::GetAccountType
        Pop $0
        ${If} $0 != "Admin"
            ; This copy runs from the temporary folder; elevated, it removes the same folder.
            ClearErrors
            ExecShellWait "runas" "$EXEPATH" "_?=$INSTDIR"
            ${If} ${Errors}
                MessageBox MB_OK|MB_ICONSTOP "Hace falta ser administrador para desinstalar KOV de todos los usuarios." /SD IDOK
                SetErrorLevel 5
            ${EndIf}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    !insertmacro EachSample RemoveSample
    DeleteRegKey /ifempty SHCTX "${PLACED_KEY}"
    DeleteRegKey /ifempty SHCTX "Software\KOV"
    ; Only when empty: whatever the user keeps there stays, and so does the folder.
    RMDir "${PROMPTS}"

    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $0 == 1
        StrCpy $0 "remove"
        Call un.EditPath
    ${EndIf}

    ReadRegStr $StartMenuFolder SHCTX "${UNINSTALL_KEY}" "StartMenuFolder"
    ${If} $StartMenuFolder != ""
        Delete "$SMPROGRAMS\$StartMenuFolder\KOV.lnk"
        Delete "$SMPROGRAMS\$StartMenuFolder\Manual de kovcalc.lnk"
        RMDir "$SMPROGRAMS\$StartMenuFolder"
    ${EndIf}
    ; What the installer put in its folder, by name; the folder goes only if that leaves it empty.
    !include "${INSTALLED_FILES}"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
