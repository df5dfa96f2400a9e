-- Run by check_neovim.cmake in a headless Neovim started as a user starts
-- it: with the documented init.lua lines alone (editors/vim on the
-- runtimepath, editors/nvim/pincomp.lua sourced) and pincomp-lsp on the
-- PATH. Opens the descriptions named in $FILES (folder/name, relative to
-- the working folder) as a user does and writes what came of each to
-- $RESULT, one finding a line: the file type and syntax, the clients
-- attached, the diagnostics, then what the keys do: ]d, K and <C-x><C-o>
-- in work/broken.txt, gra in work/missing.txt. Any failure ends Neovim with status 1 and its
-- reason in $RESULT.
local lines = {}
local function finish(status, text)
  local result = io.open(os.getenv("RESULT"), "w")
  result:write(table.concat(lines, "\n") .. "\n" .. (text or ""))
  result:close()
  vim.cmd(status == 0 and "qall!" or "cquit 1")
end
local function add(format, ...) table.insert(lines, string.format(format, ...)) end

local function clients_of(buffer)
  local count = 0
  for _ in pairs(vim.lsp.buf_get_clients(buffer)) do count = count + 1 end
  return count
end

local function servers()
  local count = 0
  for _, client in ipairs(vim.lsp.get_active_clients()) do
    if client.name == "pincomp-lsp" then count = count + 1 end
  end
  return count
end

local buffers = {}

local function opened()
  for file in os.getenv("FILES"):gmatch("%S+") do
    vim.cmd("edit " .. vim.fn.fnameescape(file))
    local buffer = vim.api.nvim_get_current_buf()
    buffers[file] = buffer
    if vim.bo.filetype == "pincomp" then
      if not vim.wait(20000, function() return clients_of(buffer) > 0 end, 20) then
        error("no client attached to " .. file .. " within 20 s")
      end
      -- (An example compiles: nothing to wait for.)
      if file ~= "work/dot9.txt"
         and not vim.wait(20000, function() return #vim.diagnostic.get(buffer) > 0 end, 20) then
        error("no diagnostic for " .. file .. " within 20 s")
      end
    end
    local keys = {}
    for _, key in ipairs({ "K", "]d", "[d", "gra" }) do
      if vim.fn.maparg(key, "n", false, true).buffer == 1 then table.insert(keys, key) end
    end
    add("%s: filetype %s, syntax %s, %d client(s), omnifunc %s, keys %s", file, vim.bo.filetype,
        vim.b.current_syntax or "none", clients_of(buffer),
        vim.bo.omnifunc == "" and "none" or vim.bo.omnifunc,
        #keys > 0 and table.concat(keys, " ") or "none")
  end
  -- The type set again, and the FileType event again: still one client.
  vim.cmd("buffer " .. buffers["work/broken.txt"])
  vim.cmd("set filetype=pincomp")
  vim.cmd("doautocmd FileType")
  add("after FileType twice: %d client(s) of work/broken.txt, %d server(s) for 2 folders",
      clients_of(0), servers())
  local diagnostics = {}
  for file, buffer in pairs(buffers) do
    for _, d in ipairs(vim.diagnostic.get(buffer)) do
      table.insert(diagnostics, string.format("diagnostic %s line %d: %s", file, d.lnum + 1,
                                              d.message))
    end
  end
  table.sort(diagnostics)
  vim.list_extend(lines, diagnostics)
end

local function keys()
  vim.cmd("buffer " .. buffers["work/broken.txt"])
  vim.api.nvim_win_set_cursor(0, { 1, 0 })
  vim.api.nvim_feedkeys("]d", "x", false)
  add("]d from line 1: line %d", vim.api.nvim_win_get_cursor(0)[1])
  vim.api.nvim_win_set_cursor(0, { 2, 0 })
  vim.api.nvim_feedkeys("K", "x", false)
  local shown
  vim.wait(20000, function()
    for _, window in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(window).relative ~= "" then
        shown = vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, 1, false)[1]
        return true
      end
    end
  end, 20)
  add("K on TYPE: %s", shown and shown:gsub("%*", ""):sub(1, 40) or "no window")
end

-- gra in work/missing.txt, on its TYPE (where the missing ENV_NAME is
-- reported): the quick fix that adds it is chosen from the list that
-- vim.ui.select offers (the test stands in for the user's choice there, as
-- a plugin of choosers does), and the text compiles.
local function quick_fix()
  local buffer = buffers["work/missing.txt"]
  vim.cmd("buffer " .. buffer)
  local type_line = vim.fn.search("^TYPE=", "nw")
  vim.api.nvim_win_set_cursor(0, { type_line, 0 })
  local offered
  vim.ui.select = function(items, opts, choose)
    offered = {}
    for _, item in ipairs(items) do table.insert(offered, (opts.format_item(item))) end
    for index, item in ipairs(items) do
      if opts.format_item(item) == "Add ENV_NAME=TODO" then return choose(item, index) end
    end
    choose(nil, nil)
  end
  vim.api.nvim_feedkeys("gra", "x", false)
  if not vim.wait(20000, function() return #vim.diagnostic.get(buffer) == 0 end, 20) then
    error("the quick fix left " .. vim.inspect(vim.diagnostic.get(buffer)) .. " of "
          .. vim.inspect(offered))
  end
  add("gra on TYPE (line %d) of work/missing.txt: %s offered; line %d is now %s; no diagnostic",
      type_line, table.concat(offered or {}, ", "), type_line + 1,
      vim.api.nvim_buf_get_lines(buffer, type_line, type_line + 1, false)[1])
end

-- Completion runs in Insert mode, which only Neovim's own loop keeps: the
-- keys are typed, and a timer looks for the menu.
local function complete(done)
  vim.api.nvim_feedkeys("Go" .. vim.api.nvim_replace_termcodes("<C-x><C-o>", true, false, true),
                        "t", false)
  local tries = 0
  local function look()
    tries = tries + 1
    local items = vim.fn.complete_info({ "items" }).items
    if #items == 0 and tries < 400 then return vim.defer_fn(look, 50) end
    local words = {}
    for _, item in ipairs(items) do words[item.word] = true end
    add("<C-x><C-o> on a new line: %d names, ENV_NAME= %s, ESC %s", #items,
        words["ENV_NAME="] and "among them" or "missing", words["ESC"] and "among them" or "not")
    vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes("<C-e><Esc>", true, false, true), "t",
                          false)
    vim.defer_fn(done, 50)
  end
  vim.defer_fn(look, 50)
end

local ok, err = pcall(function()
  opened()
  keys()
  quick_fix()
end)
if not ok then return finish(1, "error " .. tostring(err) .. "\n") end
complete(function() finish(0) end)
