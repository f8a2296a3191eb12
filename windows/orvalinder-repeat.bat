REM Orvalinder ver2.1.0.4　前回の条件で変換（ダイアログなし）
REM #jww
REM #cd
REM #h1
REM #hc 前回と同じ条件で変換する図形を範囲選択してください
REM #g0
REM #e
@echo off
if exist temp.txt del temp.txt
if exist temp.txt goto :eof
"%~dp0orvalinder-batch.exe"
if errorlevel 1 pause
if exist temp.txt copy /y temp.txt jwc_temp.txt >nul
