-- Invoice actions: the register, the settings and the history are written only here. Each
-- operation id is applied once per company and a repeat gets the first answer back, so a
-- request resent after a lost answer changes nothing. Only the company's owner reaches any of it.

-- The register is the owner's alone; members who are not owners see no invoices.
drop policy if exists sales_invoices_select on public.sales_invoices;
create policy sales_invoices_select on public.sales_invoices for select to authenticated
  using (private.is_owner(company_id));

-- A number is used once per company; a second issue of a taken number fails with 23505.
create unique index if not exists sales_invoices_company_number
  on public.sales_invoices (company_id, number) where number is not null;
create index if not exists sales_invoices_company_updated
  on public.sales_invoices (company_id, updated_at desc);

create table public.invoice_settings (
  company_id uuid primary key references public.companies (id) on delete cascade,
  payload jsonb not null default '{}'::jsonb,
  updated_at timestamptz not null default now()
);

alter table public.invoice_settings enable row level security;
create policy invoice_settings_select on public.invoice_settings for select to authenticated
  using (private.is_owner(company_id));
revoke all on public.invoice_settings from anon, authenticated;
grant select on public.invoice_settings to authenticated;

create table public.invoice_events (
  id bigint generated always as identity primary key,
  company_id uuid not null references public.companies (id) on delete cascade,
  invoice_id uuid not null,
  event text not null,
  number text,
  actor_id uuid,
  created_at timestamptz not null default clock_timestamp()
);

create index invoice_events_invoice on public.invoice_events (company_id, invoice_id, created_at desc);

alter table public.invoice_events enable row level security;
create policy invoice_events_select on public.invoice_events for select to authenticated
  using (private.is_owner(company_id));
revoke all on public.invoice_events from anon, authenticated;
grant select on public.invoice_events to authenticated;

-- Operation ids of the invoice actions are the client's own texts (time and a random number,
-- or a hash for the bank import), not uuids, hence a table of their own.
create table private.invoice_operations (
  company_id uuid not null references public.companies (id) on delete cascade,
  operation_id text not null,
  action text not null,
  result jsonb not null,
  created_at timestamptz not null default now(),
  primary key (company_id, operation_id)
);

-- Helpers ------------------------------------------------------------------------------------

create or replace function private.invoice_refuse(p_message text)
returns void
language plpgsql
as $$
begin
  raise exception '%', p_message using errcode = 'P0001';
end;
$$;

-- The company of a request, for its owner only (42501 for anyone else).
create or replace function private.invoice_owner_company(p_company text)
returns uuid
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_company uuid;
begin
  begin
    v_company := p_company::uuid;
  exception when others then
    v_company := null;
  end;
  if v_company is null or not private.is_owner(v_company) then
    raise exception 'Tylko właściciel lakierni ma dostęp do faktur.' using errcode = '42501';
  end if;
  return v_company;
end;
$$;

create or replace function private.invoice_uuid(p_text text)
returns uuid
language plpgsql
immutable
as $$
begin
  return p_text::uuid;
exception when others then
  return null;
end;
$$;

-- True for a "yyyy-MM-dd" text naming a real day.
create or replace function private.invoice_is_day(p_text text)
returns boolean
language plpgsql
immutable
as $$
begin
  return p_text ~ '^\d{4}-\d{2}-\d{2}$' and to_char(p_text::date, 'YYYY-MM-DD') = p_text;
exception when others then
  return false;
end;
$$;

create or replace function private.invoice_series(p_kind text)
returns text
language sql
immutable
as $$
  select case p_kind
    when 'invoice' then 'FV' when 'proforma' then 'PF' when 'advance' then 'ZAL'
    when 'final' then 'ROZ' when 'correction' then 'KOR' end;
$$;

-- The checks the settings storage makes: numbering mode and the five start numbers.
create or replace function private.invoice_check_settings(p_settings jsonb)
returns void
language plpgsql
immutable
as $$
declare
  v_series text;
  v_value text;
begin
  if jsonb_typeof(p_settings) is distinct from 'object' then
    perform private.invoice_refuse('Nieprawidłowe ustawienia faktur.');
  end if;
  if coalesce(p_settings ->> 'numberingMode', 'annual') not in ('annual', 'monthly') then
    perform private.invoice_refuse('Wybierz numerację roczną lub miesięczną.');
  end if;
  foreach v_series in array array['FV', 'PF', 'KOR', 'ZAL', 'ROZ'] loop
    v_value := coalesce(p_settings ->> ('numberStart' || v_series), '1');
    if v_value !~ '^\s*\d{1,9}\s*$' or trim(v_value)::bigint < 1 then
      perform private.invoice_refuse('Numer początkowy musi wynosić od 1 do 999999999.');
    end if;
  end loop;
end;
$$;

-- The next number of the document's series in its period (its issue year, or month in monthly
-- mode): the greater of the series' start number and the highest number used in that period
-- plus one. Callers hold the company's numbering lock.
create or replace function private.invoice_next_number(p_company uuid, p_kind text, p_issue_date date)
returns text
language plpgsql
stable
security definer
set search_path = public
as $$
declare
  v_settings jsonb;
  v_series text := private.invoice_series(p_kind);
  v_suffix text;
  v_start bigint;
  v_used bigint;
begin
  select payload into v_settings from public.invoice_settings where company_id = p_company;
  v_settings := coalesce(v_settings, '{}'::jsonb);
  if coalesce(v_settings ->> 'numberingMode', 'annual') = 'monthly' then
    v_suffix := to_char(p_issue_date, 'MM/YYYY');
  else
    v_suffix := to_char(p_issue_date, 'YYYY');
  end if;
  v_start := coalesce(nullif(trim(v_settings ->> ('numberStart' || v_series)), '')::bigint, 1);
  select max(substring(s.number from length(v_series) + 2
                       for length(s.number) - length(v_series) - length(v_suffix) - 2)::bigint)
    into v_used
  from public.sales_invoices s
  where s.company_id = p_company
    and s.number ~ ('^' || v_series || '/\d+/' || replace(v_suffix, '/', '\/') || '$');
  return v_series || '/' || lpad(greatest(v_start, coalesce(v_used, 0) + 1)::text, 4, '0') || '/'
         || v_suffix;
end;
$$;

create or replace function private.invoice_event(p_company uuid, p_invoice uuid, p_event text,
                                                 p_number text)
returns void
language sql
security definer
set search_path = public
as $$
  insert into public.invoice_events (company_id, invoice_id, event, number, actor_id)
  values (p_company, p_invoice, p_event, nullif(p_number, ''), auth.uid());
$$;

-- The linked order of a document, or null when it is not one of the company's orders.
create or replace function private.invoice_order(p_company uuid, p_order text)
returns uuid
language sql
stable
security definer
set search_path = public
as $$
  select o.id from public.orders o
  where o.company_id = p_company and o.id = private.invoice_uuid(p_order);
$$;

-- Writes a document row from its payload.
create or replace function private.invoice_store(p_company uuid, p_doc jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_id uuid := (p_doc ->> 'id')::uuid;
begin
  insert into public.sales_invoices as s (id, company_id, order_id, number, state, revision,
                                          payload, updated_at)
  values (v_id, p_company, private.invoice_order(p_company, p_doc ->> 'orderId'),
          nullif(p_doc ->> 'number', ''), p_doc ->> 'state', (p_doc ->> 'revision')::integer,
          p_doc, now())
  on conflict (id) do update
    set order_id = excluded.order_id, number = excluded.number, state = excluded.state,
        revision = excluded.revision, payload = excluded.payload, updated_at = excluded.updated_at
    where s.company_id = excluded.company_id;
  if not found then
    perform private.invoice_refuse('Niezgodna lakiernia.');
  end if;
  return p_doc;
end;
$$;

-- The document a request carries, checked against the company.
create or replace function private.invoice_document_of(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
immutable
as $$
begin
  if jsonb_typeof(p_data) is distinct from 'object' or private.invoice_uuid(p_data ->> 'id') is null then
    perform private.invoice_refuse('Nieprawidłowy dokument.');
  end if;
  if (p_data ->> 'companyId') is distinct from p_company::text then
    perform private.invoice_refuse('Niezgodna lakiernia.');
  end if;
  if private.invoice_series(p_data ->> 'kind') is null then
    perform private.invoice_refuse('Nieznany rodzaj dokumentu.');
  end if;
  return p_data;
end;
$$;

-- The stored row a save, issue or amendment changes, locked; refuses a request made from an
-- older revision than the stored one.
create or replace function private.invoice_current(p_company uuid, p_doc jsonb)
returns public.sales_invoices
language plpgsql
security definer
set search_path = public
as $$
declare
  v_row public.sales_invoices;
begin
  select * into v_row from public.sales_invoices where id = (p_doc ->> 'id')::uuid for update;
  if found and v_row.company_id <> p_company then
    perform private.invoice_refuse('Niezgodna lakiernia.');
  end if;
  if found and v_row.revision <> coalesce((p_doc ->> 'revision')::integer, 0) then
    perform private.invoice_refuse('Szkic zmieniono na innym urządzeniu. Odśwież dokument.');
  end if;
  return v_row;
end;
$$;

create or replace function private.invoice_check_issue(p_doc jsonb)
returns void
language plpgsql
immutable
as $$
begin
  if not (private.invoice_is_day(p_doc ->> 'issueDate') and private.invoice_is_day(p_doc ->> 'saleDate')
          and private.invoice_is_day(p_doc ->> 'dueDate')) then
    perform private.invoice_refuse('Sprawdź daty dokumentu.');
  end if;
  if jsonb_typeof(p_doc -> 'lines') is distinct from 'array' or jsonb_array_length(p_doc -> 'lines') = 0 then
    perform private.invoice_refuse('Sprawdź nazwy, ilości, ceny i VAT pozycji.');
  end if;
  if trim(coalesce(p_doc #>> '{seller,name}', '')) = '' or trim(coalesce(p_doc #>> '{buyer,name}', '')) = '' then
    perform private.invoice_refuse('Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy.');
  end if;
end;
$$;

-- Actions ------------------------------------------------------------------------------------

create or replace function private.invoice_save(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_doc jsonb := private.invoice_document_of(p_company, p_data);
  v_row public.sales_invoices := private.invoice_current(p_company, v_doc);
begin
  if v_row.state = 'issued' then
    perform private.invoice_refuse('Dokument jest wystawiony. Użyj korekty.');
  end if;
  v_doc := v_doc || jsonb_build_object('state', 'draft', 'number', '', 'pendingSync', false,
                                       'revision', coalesce(v_row.revision, 0) + 1);
  perform private.invoice_store(p_company, v_doc);
  perform private.invoice_event(p_company, (v_doc ->> 'id')::uuid, 'save', null);
  return v_doc;
end;
$$;

create or replace function private.invoice_issue(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_doc jsonb := private.invoice_document_of(p_company, p_data);
  v_row public.sales_invoices := private.invoice_current(p_company, v_doc);
  v_number text;
  v_proforma public.sales_invoices;
begin
  if v_row.state = 'issued' then
    perform private.invoice_refuse('Dokument jest wystawiony. Użyj korekty.');
  end if;
  perform private.invoice_check_issue(v_doc);
  -- One numbering at a time per company, so two issues never compute the same number.
  perform pg_advisory_xact_lock(hashtext('invoice-numbers'), hashtext(p_company::text));
  v_number := private.invoice_next_number(p_company, v_doc ->> 'kind', (v_doc ->> 'issueDate')::date);
  v_doc := v_doc || jsonb_build_object('state', 'issued', 'number', v_number, 'pendingSync', false,
                                       'revision', coalesce(v_row.revision, 0) + 1);
  perform private.invoice_store(p_company, v_doc);
  perform private.invoice_event(p_company, (v_doc ->> 'id')::uuid, 'issue', v_number);

  if v_doc ->> 'kind' = 'invoice' and coalesce(v_doc ->> 'proformaId', '') <> '' then
    select * into v_proforma from public.sales_invoices
    where id = private.invoice_uuid(v_doc ->> 'proformaId') and company_id = p_company for update;
    if found then
      perform private.invoice_store(p_company, v_proforma.payload || jsonb_build_object(
        'convertedTo', v_doc ->> 'id', 'convertedNumber', v_number,
        'revision', v_proforma.revision + 1));
    end if;
  end if;
  return v_doc;
end;
$$;

-- Spreads a payment over the linked orders in proportion to their gross value; the
-- remainders go to the largest fractions first, so the parts add up to the amount exactly.
create or replace function private.invoice_pay_orders(p_company uuid, p_doc jsonb, p_amount bigint)
returns void
language plpgsql
security definer
set search_path = public
as $$
declare
  v_part record;
begin
  for v_part in
    with linked as (
      select distinct on (o.id) o.id, greatest(coalesce(o.revenue_gross, 0), 0) as gross
      from jsonb_array_elements(
             case when jsonb_typeof(p_doc #> '{extras,orders}') = 'array'
                       and jsonb_array_length(p_doc #> '{extras,orders}') > 0
                  then p_doc #> '{extras,orders}'
                  else jsonb_build_array(p_doc -> 'orderId') end) e
      join public.orders o
        on o.company_id = p_company
       and o.id = private.invoice_uuid(case jsonb_typeof(e) when 'object'
                                            then coalesce(e ->> 'id', e ->> 'orderId')
                                            else e #>> '{}' end)
    ),
    weights as (
      select id, case when sum(gross) over () > 0 then gross else 1 end as w from linked
    ),
    shares as (
      select id, w, sum(w) over () as total,
             trunc(abs(p_amount) * w / sum(w) over ()) as base,
             (abs(p_amount) * w) % sum(w) over () as rest
      from weights
    ),
    ranked as (
      select id, base, row_number() over (order by rest desc, id) as rank,
             abs(p_amount) - sum(base) over () as left_over
      from shares
    )
    select id, (base + case when rank <= left_over then 1 else 0 end) * sign(p_amount) as minor
    from ranked
  loop
    update public.orders o
    set amount_paid = coalesce(o.amount_paid, 0) + v_part.minor / 100.0,
        payment_status = case
          when coalesce(o.amount_paid, 0) + v_part.minor / 100.0 <= 0 then 'unpaid'
          when coalesce(o.amount_paid, 0) + v_part.minor / 100.0 >= coalesce(o.revenue_gross, 0) then 'paid'
          else 'partial' end
    where o.id = v_part.id;
  end loop;
end;
$$;

create or replace function private.invoice_payment(p_company uuid, p_operation text, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_row public.sales_invoices;
  v_amount bigint;
  v_doc jsonb;
begin
  select * into v_row from public.sales_invoices
  where id = private.invoice_uuid(p_data ->> 'id') and company_id = p_company for update;
  if not found then
    perform private.invoice_refuse('Nie znaleziono dokumentu.');
  end if;
  if v_row.state <> 'issued' then
    perform private.invoice_refuse('Płatność można zapisać tylko dla wystawionego dokumentu.');
  end if;
  if jsonb_typeof(p_data -> 'amount') is distinct from 'number' or (p_data ->> 'amount') !~ '^-?\d+$'
     or (p_data ->> 'amount')::numeric = 0 or abs((p_data ->> 'amount')::numeric) > 100000000000 then
    perform private.invoice_refuse('Podaj kwotę płatności.');
  end if;
  if not private.invoice_is_day(p_data ->> 'date') then
    perform private.invoice_refuse('Podaj datę płatności.');
  end if;
  v_amount := (p_data ->> 'amount')::bigint;
  v_doc := v_row.payload || jsonb_build_object(
    'payments', coalesce(v_row.payload -> 'payments', '[]'::jsonb) || jsonb_build_array(
      jsonb_build_object('id', p_operation, 'amount', v_amount, 'date', p_data ->> 'date',
                         'note', coalesce(p_data ->> 'note', ''))),
    'revision', v_row.revision + 1);
  perform private.invoice_store(p_company, v_doc);
  perform private.invoice_pay_orders(p_company, v_doc, v_amount);
  perform private.invoice_event(p_company, v_row.id, 'payment', v_row.number);
  return v_doc;
end;
$$;

create or replace function private.invoice_settings_save(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
begin
  perform private.invoice_check_settings(p_data);
  insert into public.invoice_settings (company_id, payload, updated_at)
  values (p_company, p_data, now())
  on conflict (company_id) do update set payload = excluded.payload, updated_at = excluded.updated_at;
  return p_data;
end;
$$;

create or replace function private.invoice_delete(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_row public.sales_invoices;
begin
  select * into v_row from public.sales_invoices
  where id = private.invoice_uuid(p_data ->> 'id') and company_id = p_company for update;
  if not found then
    -- Never stored, or gone already: the outcome the caller wants.
    return jsonb_build_object('id', p_data ->> 'id', 'deleted', true);
  end if;
  if v_row.state <> 'draft' then
    perform private.invoice_refuse('Wystawiony dokument jest zablokowany. Użyj korekty.');
  end if;
  if v_row.revision <> coalesce((p_data ->> 'revision')::integer, -1) then
    perform private.invoice_refuse('Szkic zmieniono na innym urządzeniu. Odśwież dokument.');
  end if;
  delete from public.sales_invoices where id = v_row.id;
  perform private.invoice_event(p_company, v_row.id, 'delete', null);
  return jsonb_build_object('id', v_row.id, 'deleted', true);
end;
$$;

create or replace function private.invoice_import(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_doc jsonb := private.invoice_document_of(p_company, p_data);
begin
  if v_doc ->> 'state' <> 'issued' or trim(coalesce(v_doc ->> 'number', '')) = '' then
    perform private.invoice_refuse('Przenieść można tylko wystawiony dokument z numerem.');
  end if;
  if exists (select 1 from public.sales_invoices where id = (v_doc ->> 'id')::uuid) then
    raise exception 'Dokument już jest w rejestrze.' using errcode = '23505';
  end if;
  v_doc := v_doc || jsonb_build_object('pendingSync', false, 'revision', 1);
  -- A taken number fails on the unique index with 23505.
  perform private.invoice_store(p_company, v_doc);
  perform private.invoice_event(p_company, (v_doc ->> 'id')::uuid, 'import', v_doc ->> 'number');
  return v_doc;
end;
$$;

create or replace function private.invoice_amend(p_company uuid, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_doc jsonb := private.invoice_document_of(p_company, p_data - 'demo_confirmed');
  v_row public.sales_invoices := private.invoice_current(p_company, v_doc);
begin
  if (p_data -> 'demo_confirmed') is distinct from 'true'::jsonb then
    perform private.invoice_refuse('Potwierdź poprawkę dokumentu przed wysłaniem do KSeF.');
  end if;
  if v_row.id is null or v_row.state <> 'issued' then
    perform private.invoice_refuse('Poprawić można tylko wystawiony dokument.');
  end if;
  perform private.invoice_check_issue(v_doc);
  -- The number, kind and state stay those the backend gave.
  v_doc := v_doc || jsonb_build_object('state', 'issued', 'number', v_row.number,
                                       'kind', v_row.payload ->> 'kind', 'pendingSync', false,
                                       'revision', v_row.revision + 1);
  perform private.invoice_store(p_company, v_doc);
  perform private.invoice_event(p_company, v_row.id, 'amend', v_row.number);
  return v_doc;
end;
$$;

-- Runs one operation once: a repeat of the id gets the stored answer; an id used for another
-- action is refused. A refusal rolls the whole call back, the claim included.
create or replace function private.invoice_run(p_company text, p_operation text, p_action text,
                                               p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid := private.invoice_owner_company(p_company);
  v_previous private.invoice_operations;
  v_result jsonb;
begin
  if coalesce(trim(p_operation), '') = '' or length(p_operation) > 200 then
    perform private.invoice_refuse('Brak identyfikatora operacji.');
  end if;
  insert into private.invoice_operations (company_id, operation_id, action, result)
  values (v_company, p_operation, p_action, 'null'::jsonb)
  on conflict do nothing;
  if not found then
    select * into v_previous from private.invoice_operations
    where company_id = v_company and operation_id = p_operation;
    if v_previous.action <> p_action then
      perform private.invoice_refuse('Ten identyfikator operacji został już użyty do innej operacji.');
    end if;
    return v_previous.result;
  end if;

  v_result := case p_action
    when 'save' then private.invoice_save(v_company, p_data)
    when 'issue' then private.invoice_issue(v_company, p_data)
    when 'payment' then private.invoice_payment(v_company, p_operation, p_data)
    when 'settings' then private.invoice_settings_save(v_company, p_data)
    when 'delete' then private.invoice_delete(v_company, p_data)
    when 'import' then private.invoice_import(v_company, p_data)
    when 'amend_before_ksef' then private.invoice_amend(v_company, p_data)
  end;
  if v_result is null then
    perform private.invoice_refuse('Nieznana operacja faktury.');
  end if;
  update private.invoice_operations set result = v_result
  where company_id = v_company and operation_id = p_operation;
  return v_result;
end;
$$;

-- Reached only through the public procedures below, which run as their owner.
do $$
declare
  v_fn regprocedure;
begin
  for v_fn in select p.oid::regprocedure from pg_proc p
              where p.pronamespace = 'private'::regnamespace and p.proname like 'invoice\_%'
  loop
    execute format('revoke all on function %s from public', v_fn);
  end loop;
end;
$$;

create or replace function public.invoice_action(company text, operation text, action text, data jsonb)
returns jsonb
language sql
security definer
set search_path = public
as $$
  select private.invoice_run(company, operation, action, data);
$$;

create or replace function public.invoice_amend_before_ksef(company text, operation text, data jsonb)
returns jsonb
language sql
security definer
set search_path = public
as $$
  select private.invoice_run(company, operation, 'amend_before_ksef', data);
$$;

-- What the invoice tools may offer this company.
create or replace function public.invoice_tools_capabilities(company text)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.invoice_owner_company(company);
  return jsonb_build_object('orderBundles', true);
end;
$$;

revoke all on function public.invoice_action(text, text, text, jsonb),
  public.invoice_amend_before_ksef(text, text, jsonb), public.invoice_tools_capabilities(text)
  from public, anon;
grant execute on function public.invoice_action(text, text, text, jsonb),
  public.invoice_amend_before_ksef(text, text, jsonb), public.invoice_tools_capabilities(text)
  to authenticated;
