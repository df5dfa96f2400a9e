-- Run by check_neovim.cmake in a headless Neovim: starts pincomp-lsp with
-- Neovim's own client, attaches it to the description $DESCRIPTION, waits
-- for its diagnostics, asks for a hover on the name TYPE in the second
-- line, colours the text with the generated Vim syntax file, and writes
-- what came back to $RESULT, one finding a line. Any failure ends Neovim
-- with status 1 and its reason in $RESULT.
local result = io.open(os.getenv("RESULT"), "w")
local function finish(status, text)
  result:write(text)
  result:close()
  vim.cmd(status == 0 and "qall!" or "cquit 1")
end

local ok, err = pcall(function()
  vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("DESCRIPTION")))
  local buffer = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({
    name = "pincomp-lsp",
    cmd = { os.getenv("PINCOMP_LSP") },
    root_dir = vim.fn.getcwd(),
  })
  if not client then error("vim.lsp.start_client did not start pincomp-lsp") end
  vim.lsp.buf_attach_client(buffer, client)
  if not vim.wait(20000, function() return #vim.diagnostic.get(buffer) > 0 end, 20) then
    error("no diagnostic within 20 s")
  end
  local lines = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    table.insert(lines, string.format("diagnostic %d:%d-%d:%d %s", d.lnum, d.col, d.end_lnum,
                                      d.end_col, d.message))
  end
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    position = { line = 1, character = 1 },
  }
  local answers = vim.lsp.buf_request_sync(buffer, "textDocument/hover", params, 20000)
  local answer = answers and answers[client]
  if not answer or not answer.result then error("no hover: " .. vim.inspect(answers)) end
  local value = answer.result.contents.value
  table.insert(lines, "hover " .. value:sub(1, value:find("\n") and value:find("\n") - 1 or -1))
  -- The generated Vim syntax file, on the same text: the groups of the
  -- name and the value of "TYPE=DOT" and of "COLUMNS=eighty".
  vim.cmd("source " .. vim.fn.fnameescape(os.getenv("VIM_SYNTAX")))
  for _, place in ipairs({ { 1, 1 }, { 2, 1 }, { 2, 6 }, { 3, 1 } }) do
    local group = vim.fn.synIDattr(vim.fn.synID(place[1], place[2], 1), "name")
    table.insert(lines, string.format("syntax %d:%d %s", place[1], place[2], group))
  end
  finish(0, table.concat(lines, "\n") .. "\n")
end)
if not ok then finish(1, "error " .. tostring(err) .. "\n") end
